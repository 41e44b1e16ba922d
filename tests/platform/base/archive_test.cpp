/*
 * Compares what CArchive writes with byte strings assembled by hand, and feeds it complete,
 * truncated, damaged and randomly altered input. Bytes spells out the layout and FixtureBytes uses
 * it for a whole queue state, so an error made alike in storing and loading still shows.
 * StoreToBytes runs a store function against a memory file; most loads read such bytes back
 * through a CMemFile. The small classes in archive_shapes each bring out a rule: fixed schema,
 * versionable schema, nesting, and a class that cannot be archived. An archive buffers its output,
 * so it has to be closed before the bytes are taken.
 */
#include "platform/base/archive.h"

#include "tests/platform/base/fixtures/queue_state.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

using queue_fixture::CQueueJob;
using queue_fixture::QueueState;

namespace {

// Bytes written straight from the layout, independent of CArchive.
struct Bytes {
    std::string s;
    // Keeps the low 8 bits, so the wider writers can pass shifted values straight on. Values come
    // out low byte first: u16(0x1234) appends 34 12.
    Bytes& u8(unsigned v) { s += char(v & 0xFF); return *this; }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& raw(const std::string& t) { s += t; return *this; }
    // Length byte below 255, else 0xFF + u16 below 0xFFFE, else 0xFF 0xFFFF + u32.
    Bytes& str(const std::string& t) {
        if (t.size() < 255) u8(unsigned(t.size()));
        else if (t.size() < 0xFFFE) u8(0xFF).u16(unsigned(t.size()));
        else u8(0xFF).u16(0xFFFF).u32(std::uint32_t(t.size()));
        return raw(t);
    }
    Bytes& job(const CQueueJob& j) {
        u32(j.id).u32(j.flags).str(j.title.str()).u32(j.state).str(j.owner.str()).u32(j.copies).str(j.path.str());
        // Each 64-bit value goes out as two 32-bit halves, the low one first. The cast to unsigned
        // before the shift keeps a sign from spreading into the high half.
        u32(std::uint32_t(j.size)).u32(std::uint32_t(std::uint64_t(j.size) >> 32)).u32(j.currentCopy);
        return u32(std::uint32_t(j.bytesSent)).u32(std::uint32_t(std::uint64_t(j.bytesSent) >> 32));
    }
};

std::unique_ptr<CQueueJob> MakeJob(LONG id, DWORD flags, std::string title, LONG state, std::string owner,
                                   LONG copies, std::string path, std::int64_t size, LONG current, std::int64_t sent) {
    auto job = std::make_unique<CQueueJob>();
    job->id = id, job->flags = flags, job->title = title, job->state = state, job->owner = owner;
    job->copies = copies, job->path = path, job->size = size, job->currentCopy = current, job->bytesSent = sent;
    return job;
}

// Each job exercises different encodings. The first has short strings; the second has a 255-byte
// title, the shortest that needs the longer prefix, and a size above 32 bits; the third has a
// title whose length needs 32 bits, and an empty owner.
QueueState ThreeJobs() {
    QueueState state;
    state.nextId = 3;
    state.flags = 1;
    state.jobs.push_back(MakeJob(1, 3, "Poster A", 3, "anna", 2, "/spool/a.jet", 12000, 0, 0));
    state.jobs.push_back(MakeJob(2, 1, std::string(255, 'x'), 4, "bob", 1, "/spool/b.jet", 0x123456789LL, 1, 3000));
    std::string longTitle;
    for (int i = 0; i < 35000; ++i) longTitle += "\xC3\xA9";  // 70 000 bytes of UTF-8
    state.jobs.push_back(MakeJob(3, 2, longTitle, 2, "", 1, "/spool/c.jet", 0, 0, 0));
    return state;
}

std::string FixtureBytes(const QueueState& state) {
    Bytes b;
    // The job count takes two bytes while it is below 0xFFFF, so the header is 4 + 4 + 2 = 10
    // bytes.
    b.u32(state.nextId).u32(state.flags).u16(unsigned(state.jobs.size()));
    for (std::size_t i = 0; i < state.jobs.size(); ++i) {
        // The first object carries its class record: the new-class tag, schema 2, the name's
        // length 9 and the name. The class thereby gets index 1, and later jobs refer to it by
        // 0x8000 | 1.
        if (i == 0) b.u16(0xFFFF).u16(2).u16(9).raw("CQueueJob");
        else b.u16(0x8001);
        b.job(*state.jobs[i]);
    }
    return b.s;
}

std::string AsString(const CMemFile& file) { return std::string(file.Data().begin(), file.Data().end()); }

std::string StoreToBytes(const std::function<void(CArchive&)>& store) {
    // Declared outside the block so that it outlives the archive, which writes its remaining
    // buffer into it on Close.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    return AsString(file);
}

void ExpectSameJobs(const QueueState& a, const QueueState& b) {
    EXPECT_EQ(a.nextId, b.nextId);
    EXPECT_EQ(a.flags, b.flags);
    // ASSERT_EQ returns from this helper on a mismatch, which keeps the loop from indexing past
    // the shorter list. The calling test still continues.
    ASSERT_EQ(a.jobs.size(), b.jobs.size());
    for (std::size_t i = 0; i < a.jobs.size(); ++i) {
        const CQueueJob &x = *a.jobs[i], &y = *b.jobs[i];
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.title, y.title);
        EXPECT_EQ(x.state, y.state);
        EXPECT_EQ(x.owner, y.owner);
        EXPECT_EQ(x.copies, y.copies);
        EXPECT_EQ(x.path, y.path);
        EXPECT_EQ(x.size, y.size);
        EXPECT_EQ(x.currentCopy, y.currentCopy);
        EXPECT_EQ(x.bytesSent, y.bytesSent);
    }
}

}  // namespace

// Classes for the schema, reference and nesting rules (outside the anonymous namespace: the
// archive's operator>> of each is an exported friend).
namespace archive_shapes {

// Its schema is 1 without VERSIONABLE_SCHEMA, so a record with another number is refused with
// badSchema.
class CFixedShape : public CObject {
    DECLARE_SERIAL(CFixedShape)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
    WORD value = 0;
};
IMPLEMENT_SERIAL(CFixedShape, CObject, 1)

class CVersionedShape : public CFixedShape {
    DECLARE_SERIAL(CVersionedShape)
public:
    void Serialize(CArchive& ar) override {
        // The schema comes from the record being read, so it can be asked for only while loading.
        // It may be lower than the class's own 3.
        if (ar.IsLoading()) loadedSchema = ar.GetObjectSchema();
        CFixedShape::Serialize(ar);
    }
    unsigned loadedSchema = 0;
};
IMPLEMENT_SERIAL(CVersionedShape, CFixedShape, VERSIONABLE_SCHEMA | 3)

class CNode : public CObject {
    DECLARE_SERIAL(CNode)
public:
    // A node owns its child, so deleting the top frees the whole chain, one recursive call per
    // level. Loading nests in the same way, since reading a child calls Serialize on it.
    ~CNode() override { delete child; }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << child;
        else ar >> child;
    }
    CObject* child = nullptr;
};
IMPLEMENT_SERIAL(CNode, CObject, 0)

class CNotSerial : public CObject {
    // Declared for dynamic creation only, so it has a runtime class but no support for archiving.
    DECLARE_DYNCREATE(CNotSerial)
};
IMPLEMENT_DYNCREATE(CNotSerial, CObject)

}  // namespace archive_shapes

using namespace archive_shapes;

namespace {

// Builds what precedes the first object of a class in an archive. The name is stored by length,
// without a terminator.
std::string ClassRecord(unsigned schema, const std::string& name) {
    return Bytes().u16(0xFFFF).u16(schema).u16(unsigned(name.size())).raw(name).s;
}

}  // namespace

TEST(Archive, QueueStateFixtureLoadsAndStoresBackIdentically) {
    QueueState expected = ThreeJobs();
    std::string fixture = FixtureBytes(expected);
    // The prefixes of the 255- and 70 000-byte titles, as the layout gives them.
    EXPECT_NE(fixture.find(std::string("\xFF\xFF\x00", 3) + std::string(255, 'x')), std::string::npos);
    // The length 70 000 is 0x00011170, stored as 70 11 01 00 after the two markers; C3 A9 begins
    // the text. The explicit count of 9 is needed because the literal contains a zero byte.
    EXPECT_NE(fixture.find(std::string("\xFF\xFF\xFF\x70\x11\x01\x00\xC3\xA9", 9)), std::string::npos);

    // Through a real file with the 4096-byte buffer the queue uses; trailing bytes stay unread.
    TempDir dir;
    WriteWholeFile(dir.file("$$sync$$"), fixture + "TAIL");
    QueueState loaded;
    CFile file(dir.file("$$sync$$").c_str(), CFile::modeRead);
    {
        CArchive ar(&file, CArchive::load, 4096);
        loaded.Load(ar);
        ar.Close();
    }
    // The buffer can take in more of the file than the state occupies. Close has to set the
    // position back to the first unread byte, here the start of TAIL.
    EXPECT_EQ(file.GetPosition(), fixture.size());
    ExpectSameJobs(expected, loaded);

    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { loaded.Store(ar); }), fixture);
}

TEST(Archive, EmptyQueueStateIsTenBytes) {
    QueueState empty;
    std::string bytes = StoreToBytes([&](CArchive& ar) { empty.Store(ar); });
    // Four bytes for nextId, four for flags and two for the count, all of them zero.
    EXPECT_EQ(bytes, std::string(10, '\0'));
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    QueueState loaded;
    loaded.Load(ar);
    EXPECT_TRUE(loaded.jobs.empty());
}

TEST(Archive, ScalarsStringsAndCountsUseTheMfcEncoding) {
    struct Case {
        const char* name;
        std::function<void(CArchive&)> store;
        std::function<void(CArchive&)> loadAndCheck;
        std::string expectedPrefix;
        std::size_t expectedSize;
    };
    auto stringCase = [](const char* name, std::size_t length, std::string prefix) {
        // The lambdas below capture the text by value because they run after this helper has
        // returned.
        std::string text(length, 'q');
        return Case{name, [text](CArchive& ar) { ar << CString(text); },
                    [text](CArchive& ar) { CString t; ar >> t; EXPECT_EQ(t.str(), text); },
                    prefix, prefix.size() + length};
    };
    auto countCase = [](const char* name, std::uint64_t count, std::string bytes) {
        // The count is followed by that many bytes because ReadCount fails when a count exceeds
        // the data that is left.
        return Case{name, [count](CArchive& ar) { ar.WriteCount(count); for (std::uint64_t i = 0; i < count; ++i) ar << BYTE(0); },
                    [count](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), count); },
                    bytes, bytes.size() + count};
    };
    // The lengths sit on both sides of each change of form. 254 fits in one byte, while 255 is the
    // marker and needs FF FF 00. 0xFFFD is the last length with a 16-bit form, because 0xFFFE
    // marks wide text, so 0xFFFE moves on to 32 bits. Counts have no wide marker: 0xFFFE still
    // takes two bytes, and just 0xFFFF switches to the longer form. Prefixes with zero bytes need
    // an explicit length.
    std::vector<Case> cases = {
        {"byte", [](CArchive& ar) { ar << BYTE(0xAB); }, [](CArchive& ar) { BYTE v; ar >> v; EXPECT_EQ(v, 0xAB); }, "\xAB", 1},
        {"word", [](CArchive& ar) { ar << WORD(0x1234); }, [](CArchive& ar) { WORD v; ar >> v; EXPECT_EQ(v, 0x1234); }, "\x34\x12", 2},
        {"long", [](CArchive& ar) { ar << LONG(-2); }, [](CArchive& ar) { LONG v; ar >> v; EXPECT_EQ(v, -2); }, "\xFE\xFF\xFF\xFF", 4},
        {"dword", [](CArchive& ar) { ar << DWORD(0x80000001u); }, [](CArchive& ar) { DWORD v; ar >> v; EXPECT_EQ(v, 0x80000001u); },
         std::string("\x01\x00\x00\x80", 4), 4},
        {"int64", [](CArchive& ar) { ar << std::int64_t(-5); }, [](CArchive& ar) { std::int64_t v; ar >> v; EXPECT_EQ(v, -5); },
         "\xFB\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8},
        {"double", [](CArchive& ar) { ar << 1.0; }, [](CArchive& ar) { double v; ar >> v; EXPECT_EQ(v, 1.0); },
         std::string("\0\0\0\0\0\0\xF0\x3F", 8), 8},
        {"float", [](CArchive& ar) { ar << 1.0f; }, [](CArchive& ar) { float v; ar >> v; EXPECT_EQ(v, 1.0f); },
         std::string("\0\0\x80\x3F", 4), 4},
        stringCase("empty string", 0, std::string("\0", 1)),
        stringCase("254", 254, "\xFE"),
        stringCase("255", 255, std::string("\xFF\xFF\x00", 3)),
        stringCase("0xFFFD", 0xFFFD, "\xFF\xFD\xFF"),
        stringCase("0xFFFE", 0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)),
        countCase("count 0xFFFE", 0xFFFE, "\xFE\xFF"),
        countCase("count 0xFFFF", 0xFFFF, std::string("\xFF\xFF\xFF\xFF\x00\x00", 6)),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = StoreToBytes(c.store);
        EXPECT_EQ(bytes.size(), c.expectedSize);
        // Only the prefix is compared here; the filler after it is covered by the size check and
        // the load.
        EXPECT_EQ(bytes.substr(0, c.expectedPrefix.size()), c.expectedPrefix);
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        c.loadAndCheck(ar);
    }
}

TEST(Archive, ObjectsAreWrittenOnceAndReferencedAfterwards) {
    CFixedShape shape;
    shape.value = 7;
    std::string bytes = StoreToBytes([&](CArchive& ar) { ar << &shape << &shape << static_cast<CObject*>(nullptr); });
    // Class record (index 1), object (index 2), back reference 2, null.
    EXPECT_EQ(bytes, ClassRecord(1, "CFixedShape") + Bytes().u16(7).u16(2).u16(0).s);

    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CFixedShape *first = nullptr, *second = nullptr;
    // Starts out non-null, so the check at the end proves that the load stored a null.
    CObject* third = &shape;
    ar >> first >> second >> third;
    // Both pointers refer to the same object, so a single owner frees it.
    std::unique_ptr<CFixedShape> owner(first);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(first, second);
    EXPECT_EQ(third, nullptr);
}

TEST(Archive, VersionableSchemaLoadsOlderSchemasAndFixedSchemaRefusesThem) {
    // The record says schema 1 while the class is at 3. The versionable bit lets it load, and
    // Serialize learns the 1 from the archive.
    std::string older = ClassRecord(1, "CVersionedShape") + Bytes().u16(9).s;
    CMemFile file(older.data(), older.size());
    CArchive ar(&file, CArchive::load);
    CObject* object = nullptr;
    ar >> object;
    std::unique_ptr<CObject> owner(object);
    ASSERT_TRUE(object && object->IsKindOf(RUNTIME_CLASS(CVersionedShape)));
    EXPECT_EQ(static_cast<CVersionedShape*>(object)->loadedSchema, 1u);
    EXPECT_EQ(static_cast<CVersionedShape*>(object)->value, 9);

    // Storing writes the schema without the versionable bit.
    CVersionedShape shape;
    EXPECT_EQ(StoreToBytes([&](CArchive& a) { a << &shape; }).substr(0, 4), std::string("\xFF\xFF\x03\x00", 4));
}

TEST(Archive, DamagedArchivesFailWithTheirCause) {
    // Skips the 10-byte header, leaving the three job objects as ReadObject expects them.
    std::string job = FixtureBytes(ThreeJobs()).substr(10);
    struct Case {
        const char* name;
        std::string bytes;
        const CRuntimeClass* requested;
        int cause;
    };
    // A null request accepts objects of whatever archivable class is found. In a 16-bit tag the
    // top bit marks a class reference, so 0x8005 asks for class 5 when none is known. The tag
    // 0x7FFF announces a 32-bit one, where 0x80001000 means class 0x1000. CNotSerial's record uses
    // schema 0xFFFF, which MFC gives to classes without serialization, so the refusal cannot be
    // put down to a differing schema.
    std::vector<Case> cases = {
        {"unknown class", ClassRecord(2, "CNoSuchClass"), nullptr, CArchiveException::badClass},
        {"class name of 64 bytes", ClassRecord(2, std::string(64, 'C')), nullptr, CArchiveException::badClass},
        {"schema mismatch", ClassRecord(2, "CFixedShape") + Bytes().u16(1).s, nullptr, CArchiveException::badSchema},
        {"class not archivable", ClassRecord(0xFFFF, "CNotSerial"), nullptr, CArchiveException::badClass},
        {"wrong class for the request", ClassRecord(1, "CFixedShape") + Bytes().u16(1).s, RUNTIME_CLASS(CQueueJob),
         CArchiveException::badClass},
        {"class reference before any class", Bytes().u16(0x8005).s, nullptr, CArchiveException::badIndex},
        {"big class reference out of range", Bytes().u16(0x7FFF).u32(0x80001000u).s, nullptr, CArchiveException::badIndex},
        // An object of class 1 (index 2), then a reference to index 1, which is the class.
        {"object reference to a class", ClassRecord(1, "CFixedShape") + Bytes().u16(4).u16(0x0001).s, nullptr,
         CArchiveException::badIndex},
        {"object reference out of range", Bytes().u16(0x0009).s, nullptr, CArchiveException::badIndex},
        {"string longer than the data", ClassRecord(2, "CQueueJob") + Bytes().u32(1).u32(0).u8(0xFF).u16(0xFFFF).u32(0xFFFFFFF0u).s,
         nullptr, CArchiveException::endOfFile},
        {"truncated object", job.substr(0, job.size() - 3), nullptr, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.bytes.data(), c.bytes.size());
        CArchive ar(&file, CArchive::load);
        std::vector<std::unique_ptr<CObject>> loaded;
        try {
            // Three reads, because some faults come later: the reference to a class fails on the
            // second, and the truncated data on the third, after two complete jobs. The vector
            // frees what was loaded before the exception.
            for (int i = 0; i < 3; ++i) loaded.emplace_back(ar.ReadObject(c.requested));
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(Archive, CountsAndLengthsBeyondTheDataFailBeforeAllocating) {
    // The marker 0xFFFF brings in a 32-bit count of 0xFFFFFFFF with no data behind it. It must end
    // in endOfFile, not in an attempt to reserve room for that many jobs.
    std::string hugeCount = Bytes().u32(0).u32(0).u16(0xFFFF).u32(0xFFFFFFFFu).s;
    CMemFile file(hugeCount.data(), hugeCount.size());
    CArchive ar(&file, CArchive::load);
    QueueState state;
    try {
        state.Load(ar);
        ADD_FAILURE() << "loaded";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(Archive, EveryTruncationOfTheStateFileFailsCleanly) {
    QueueState small;
    small.jobs.push_back(MakeJob(1, 3, "t", 3, "o", 1, "p", 10, 0, 0));
    small.jobs.push_back(MakeJob(2, 3, "u", 3, "o", 1, "q", 10, 0, 0));
    std::string bytes = FixtureBytes(small);
    // The state is 111 bytes long, so n runs from 0 to 110 and at least one byte is missing each
    // time.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CMemFile file(bytes.data(), n);
        CArchive ar(&file, CArchive::load, 128);
        QueueState state;
        EXPECT_THROW(state.Load(ar), CArchiveException) << n;
    }
}

TEST(Archive, DeeplyNestedObjectsAreRefused) {
    Bytes b;
    b.raw(ClassRecord(0, "CNode"));
    // Each 0x8001 starts another CNode as the child of the one before, so two bytes add a level of
    // recursion. Without a limit on depth, 100 000 levels could exhaust the stack.
    for (int i = 0; i < 100000; ++i) b.u16(0x8001);
    b.u16(0);
    CMemFile file(b.s.data(), b.s.size());
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);

    // A chain of modest depth loads.
    CNode top;
    CNode* node = &top;
    // The assignment yields the new child, which becomes the node to extend. top lives on the
    // stack and its destructor frees the 100 nodes below it.
    for (int i = 0; i < 100; ++i) node = static_cast<CNode*>(node->child = new CNode);
    std::string chain = StoreToBytes([&](CArchive& a) { a << &top; });
    CMemFile chainFile(chain.data(), chain.size());
    CArchive chainAr(&chainFile, CArchive::load);
    std::unique_ptr<CObject> loaded(chainAr.ReadObject(RUNTIME_CLASS(CNode)));
    EXPECT_NE(loaded, nullptr);
}

TEST(Archive, WideStringsFromOtherWritersLoadAsUtf8) {
    // 0xFF 0xFFFE marks UTF-16; then the length in characters.
    std::string bytes = Bytes().u8(0xFF).u16(0xFFFE).u8(3).u16('h').u16(0xE9).u16(0xD800).s;
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CString text;
    ar >> text;
    // The character 0xE9 becomes C3 A9. 0xD800 is half of a surrogate pair with no partner, so
    // U+FFFD, in UTF-8 EF BF BD, takes its place.
    EXPECT_EQ(text.str(), "h\xC3\xA9\xEF\xBF\xBD");
}

TEST(Archive, WrongDirectionIsRefused) {
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    BYTE b;
    try {
        storing >> b;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        // The cause names what the archive can do, not what was tried: reading from a storing
        // archive gives writeOnly, and writing to a loading one gives readOnly.
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    CArchive loading(&file, CArchive::load);
    try {
        loading << b;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(Archive, FuzzSmokeMutatedStateFilesNeverCrash) {
    // The first 400 bytes end inside the second job while the header still announces three, so
    // this seed is already incomplete. It also leaves out the 70 000-byte title.
    std::string seed = FixtureBytes(ThreeJobs()).substr(0, 400);
    QueueState two;
    two.jobs.push_back(MakeJob(1, 3, "t", 3, "o", 1, "p", 10, 0, 0));
    two.jobs.push_back(MakeJob(2, 3, "u", 3, "o", 1, "q", 10, 0, 0));
    std::string seeds[] = {seed, FixtureBytes(two)};
    // A fixed seed makes mt19937 give the same numbers in each run, so a failing input can be
    // produced again.
    std::mt19937 random(12345);
    for (int i = 0; i < 4000; ++i) {
        std::string bytes = seeds[i % 2];
        int edits = 1 + int(random() % 4);
        // An earlier edit may have cut the string to nothing, and the modulo below needs a size
        // above zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes[at] = char((random() & 1) ? 0xFF : 0x00); break;
            case 2: bytes.resize(at); break;
            default: bytes.insert(at, bytes.substr(at, random() % 16)); break;
            }
        }
        // The result is not checked: most of these inputs may rightly be rejected, and the test is
        // about returning without a crash or an escaping exception.
        queue_fixture::LoadQueueStateLeniently(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}
