// CImpLib: loading and checking importer plug-ins, and the import options they keep in job files.
#include "tests/platform/image/fixture_importer.h"

#include <cstring>
#include <vector>

namespace {

// Loads the fixture plug-ins by name through CImpLib and checks which are accepted, what a refusal
// leaves behind and how import options are stored. Options are one block whose first four bytes
// hold the size of the whole block. The same kind of block goes through a job file, the user's
// choice and FromBlock. MemoryFile plays the job file for both writing and reading. The caller
// owns each block handed back, so the tests hold it in a unique_ptr.
TEST_F(FixtureImporterTest, LoadsOnlyAnImporterOfTheInterfaceItAsksFor) {
    struct Case {
        const char* dll;
        bool loads;
    } cases[] = {
        {"ImpFix.dll", true},  {"IMPFIX.DLL", true},   // names in settings files ignore case
        {"Missing.dll", false},                          // no such plug-in: the slot stays empty
        {"OtherIf.dll", false},                          // another interface number
        {"OldVer.dll", false},                           // a version word below 0x100
        {"NoDecode.dll", false},                         // an entry point missing
        {"../plugins/ImpFix.so", false},                 // never a path of its own choosing
    };
    for (const Case& c : cases) {
        // A successful load must leave this value as it is, and a refused one must set it to 0, so
        // the same variable tells the two apart.
        std::uint16_t status = 260;
        CImpLib lib(nullptr, &status, c.dll);
        EXPECT_EQ(status != 0, c.loads) << c.dll;
        EXPECT_EQ(lib.IsLoaded() != 0, c.loads) << c.dll;
        EXPECT_EQ(lib.GetEntryPoints() != nullptr, c.loads) << c.dll;
        if (c.loads) {
            EXPECT_EQ(status, 260) << c.dll;
            EXPECT_EQ(lib.GetDescrText(), "Fixture image");
        } else {
            EXPECT_FALSE(lib.GetLoadError().IsEmpty()) << c.dll;
        }
    }
}

TEST_F(FixtureImporterTest, KeepsSectionAndManager) {
    auto lib = Load("ImpFix.dll");
    lib->SetSection("MyImporter");
    EXPECT_EQ(lib->Section(), "MyImporter");
    auto* mgr = reinterpret_cast<CImpLibMgr*>(lib.get());  // any address: the importer only keeps it
    lib->SetImportMgr(mgr);
    EXPECT_EQ(lib->GetImportMgr(), mgr);
}

// An MFC-shaped file over bytes, for the options block of a job file.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    size_t Read(void* out, size_t n) {
        // A request past the end is cut to what is left, so a truncated block shows up as a short
        // count and not as an error.
        n = std::min(n, bytes.size() - pos);
        if (n) std::memcpy(out, bytes.data() + pos, n);
        pos += n;
        return n;
    }
    // Appends without moving pos, so a reader that follows on the same object starts at the first
    // byte.
    void Write(const void* in, size_t n) {
        const auto* p = static_cast<const uint8_t*>(in);
        bytes.insert(bytes.end(), p, p + n);
    }
};

TEST_F(FixtureImporterTest, OptionsBlockRoundTripsThroughAJobFile) {
    auto lib = Load("ImpFix.dll");
    CBitimParmsDescr parms(12);
    // Bytes 0 to 3 are the size word, so 4 is the first byte free for options and 11 the last of
    // this block.
    parms.GetData()[4] = 7;
    parms.GetData()[11] = 9;
    MemoryFile file;
    ASSERT_TRUE(lib->WriteUIParms(file, &parms));
    EXPECT_FALSE(lib->WriteUIParms(file, nullptr));
    // Twelve bytes, not sixteen: the size word counts itself. The refused null call just before
    // must have added nothing either.
    ASSERT_EQ(file.bytes.size(), 12u);
    EXPECT_EQ(file.bytes[0], 12);  // its own size first, little-endian
    std::unique_ptr<CBitimParmsDescr> back(lib->CreateUIParmsFromFile(file));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(back->GetData(), back->GetData() + back->GetSize()), file.bytes);

    // Each block fails at a different point: the first promises 12 bytes but has 6, the second
    // claims 2 although the word alone takes 4, the third reads as 0x40000000 (1 GiB), and the
    // last has no size word at all.
    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    } bad[] = {{"cut short", {12, 0, 0, 0, 1, 2}},
               {"size word below itself", {2, 0, 0, 0}},
               {"size beyond the limit", {0, 0, 0, 0x40}},
               {"nothing", {}}};
    for (const Bad& b : bad) {
        MemoryFile f{b.bytes};
        EXPECT_EQ(std::unique_ptr<CBitimParmsDescr>(lib->CreateUIParmsFromFile(f)), nullptr) << b.name;
    }
}

TEST_F(FixtureImporterTest, WithoutAnOptionsDialogTheUsersChoiceIsTheGivenOptions) {
    auto lib = Load("ImpFix.dll");
    EXPECT_FALSE(lib->CanEditUIParms());
    EXPECT_FALSE(lib->AcceptsFileNameList());
    int ok = 0;
    // A null result is no sign of a cancelled choice: with no options given it is the right
    // answer, and ok is what tells the caller to go on.
    EXPECT_EQ(lib->CreateUIParmsFromUser(nullptr, &ok), nullptr);
    EXPECT_EQ(ok, 1);
    CBitimParmsDescr parms(8);
    parms.GetData()[5] = 3;
    std::unique_ptr<CBitimParmsDescr> chosen(lib->CreateUIParmsFromUser(&parms, &ok));
    ASSERT_NE(chosen, nullptr);
    // It has to be a copy, since the caller deletes the result while parms lives on the stack.
    EXPECT_NE(chosen.get(), &parms);
    EXPECT_EQ(chosen->GetSize(), 8u);
    EXPECT_EQ(chosen->GetData()[5], 3);
}

TEST(BitimParmsDescr, FromBlockChecksTheSizeWord) {
    const uint8_t good[8] = {8, 0, 0, 0, 1, 2, 3, 4};
    std::unique_ptr<CBitimParmsDescr> p(CBitimParmsDescr::FromBlock(good, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetData()[7], 4);
    EXPECT_EQ(CBitimParmsDescr::FromBlock(good, 6), nullptr);  // size word disagrees
    EXPECT_EQ(CBitimParmsDescr::FromBlock(good, 3), nullptr);
    EXPECT_EQ(CBitimParmsDescr::FromBlock(nullptr, 8), nullptr);
    // A size below the four bytes of the size word is raised to 4, and the word itself says 4 too.
    CBitimParmsDescr small(1);
    EXPECT_EQ(small.GetSize(), 4u);
    EXPECT_EQ(small.GetData()[0], 4);
}

}  // namespace
