// CArchive: buffered little-endian loading and storing, strings, counts and the object map.
#include "platform/base/archive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

// Numbers are copied to and from the buffer with memcpy and no byte swapping, so only a
// little-endian host produces the file layout.
static_assert(std::endian::native == std::endian::little, "archives are written in host byte order");

namespace {

constexpr WORD wNullTag = 0;
// With indexes below 0x7FFF, short object tags are 0x0001 to 0x7FFE and short class tags 0x8001 to
// 0xFFFE. That leaves 0, 0x7FFF and 0xFFFF free as markers.
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD dwBigClassTag = 0x80000000u;
constexpr std::uint64_t nMaxMapCount = 0x3FFFFFFE;
// Lies outside the lengths a file can hold, which end at 0xFFFFFFFF, so ReadStringLength can
// return it in place of a length.
constexpr std::uint64_t kWideMarker = UINT64_MAX;
// Objects loaded inside objects; deeper files are refused before the stack runs out.
constexpr int kMaxNesting = 256;

// Picks one to four bytes by the size of the code point: U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16LE to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::uint8_t* bytes, std::size_t units) {
    std::string out;
    out.reserve(units);
    auto unit = [&](std::size_t i) { return char32_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra increment skips the low half just used.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

const char* CArchiveException::what() const noexcept {
    static const char* const texts[] = {"no error", "archive error", "archive is for loading", "unexpected end of archive",
                                        "archive is for storing", "bad object index", "unknown or wrong class",
                                        "unsupported schema"};
    return (m_cause >= 0 && m_cause <= badSchema) ? texts[m_cause] : texts[generic];
}

CArchive::CArchive(CFile* file, unsigned mode, int bufferSize)
    : m_file(file), m_mode(mode), m_buffer(std::size_t(std::max(bufferSize, 128))) {
    // Slot 0 stands for the null object, so real entries start at 1, matching the start value of
    // m_mapCount when storing.
    if (IsLoading()) m_loadArray.push_back(LoadEntry{});
}

// An exception must not leave a destructor, so a failed last write goes unnoticed here. After
// Close or Abort the file pointer is null and nothing more happens.
CArchive::~CArchive() {
    if (m_file && !(m_mode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (...) {
        }
    }
}

void CArchive::Fail(int cause) const { throw CArchiveException(cause, m_file ? m_file->GetFilePath().c_str() : ""); }

void CArchive::RequireLoading() const {
    if (!m_file) Fail(CArchiveException::generic);
    if (!IsLoading()) Fail(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const {
    if (!m_file) Fail(CArchiveException::generic);
    if (IsLoading()) Fail(CArchiveException::readOnly);
}

// Hands the schema out once: the reset to -1 makes a second call in the same Serialize return -1,
// so a loader has to keep the value.
unsigned CArchive::GetObjectSchema() {
    unsigned schema = m_objectSchema;
    m_objectSchema = unsigned(-1);
    return schema;
}

void CArchive::FillBuffer() {
    m_cur = 0;
    m_max = m_file->Read(m_buffer.data(), m_buffer.size());
}

void CArchive::WriteBuffer() {
    if (m_cur == 0) return;
    std::size_t pending = m_cur;
    // Emptied before the write, so that when the file throws, a later Flush or the destructor does
    // not send the same bytes again.
    m_cur = 0;
    m_file->Write(m_buffer.data(), pending);
}

std::size_t CArchive::Read(void* buffer, std::size_t count) {
    RequireLoading();
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (m_cur == m_max) {
            // The buffer is empty here, so a remainder at least as large as the buffer goes
            // straight to the caller's memory. One file read settles it: a short result means the
            // end of the data.
            if (count - done >= m_buffer.size()) {
                std::size_t n = m_file->Read(out + done, count - done);
                done += n;
                break;
            }
            FillBuffer();
            if (m_max == 0) break;
        }
        std::size_t n = std::min(count - done, m_max - m_cur);
        std::memcpy(out + done, m_buffer.data() + m_cur, n);
        m_cur += n;
        done += n;
    }
    return done;
}

void CArchive::Write(const void* buffer, std::size_t count) {
    RequireStoring();
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (count >= m_buffer.size()) {
        // Bytes already buffered must reach the file before the large block that bypasses the
        // buffer, or the two would change places.
        WriteBuffer();
        m_file->Write(in, count);
        return;
    }
    while (count > 0) {
        std::size_t n = std::min(count, m_buffer.size() - m_cur);
        std::memcpy(m_buffer.data() + m_cur, in, n);
        m_cur += n;
        in += n;
        count -= n;
        if (m_cur == m_buffer.size()) WriteBuffer();
    }
}

CArchive& CArchive::PutRaw(const void* value, std::size_t size) {
    RequireStoring();
    // Callers pass at most 8 bytes and the buffer holds at least 128, so after one flush the value
    // fits. A number is thus never split between two buffers.
    if (m_buffer.size() - m_cur < size) WriteBuffer();
    std::memcpy(m_buffer.data() + m_cur, value, size);
    m_cur += size;
    return *this;
}

CArchive& CArchive::GetRaw(void* value, std::size_t size) {
    // Fast path for a value that lies whole in the buffer. Otherwise Read joins the parts across a
    // refill and also reports a closed or storing archive.
    if (m_max - m_cur >= size && m_file && IsLoading()) {
        std::memcpy(value, m_buffer.data() + m_cur, size);
        m_cur += size;
    } else if (Read(value, size) != size) {
        Fail(CArchiveException::endOfFile);
    }
    return *this;
}

void CArchive::Flush() {
    if (!m_file) return;
    if (IsLoading()) {
        // The file is ahead of the archive by the unread bytes. With 4096 loaded and 100 consumed
        // it moves back 3996, so direct use of the file continues where the archive stopped.
        if (m_max != m_cur) m_file->Seek(-std::int64_t(m_max - m_cur), CFile::current);
        m_cur = m_max = 0;
    } else {
        WriteBuffer();
    }
}

void CArchive::Close() {
    if (!m_file) return;
    Flush();
    m_file = nullptr;
}

void CArchive::Abort() { m_file = nullptr; }

std::uint64_t CArchive::BytesLeft() const {
    if (!m_file || !IsLoading()) return 0;
    std::uint64_t length = m_file->GetLength(), position = m_file->GetPosition();
    // The buffered part has already been passed by the file position, so it is added to the rest
    // of the file. A position beyond the end counts as nothing left.
    return (m_max - m_cur) + (length > position ? length - position : 0);
}

std::uint64_t CArchive::ReadCount() {
    WORD shortCount = 0;
    *this >> shortCount;
    std::uint64_t count = shortCount;
    if (shortCount == 0xFFFF) {
        DWORD longCount = 0;
        *this >> longCount;
        count = longCount;
    }
    // Stops a damaged count before a caller sizes memory by it. The first comparison spares the
    // file queries when the buffer alone covers the count.
    if (count > m_max - m_cur && count > BytesLeft()) Fail(CArchiveException::endOfFile);
    return count;
}

void CArchive::WriteCount(std::uint64_t count) {
    // 0xFFFF itself takes the long form, because as a WORD it would read as the marker for a
    // following DWORD.
    if (count < 0xFFFF) {
        *this << WORD(count);
    } else if (count <= 0xFFFFFFFFu) {
        *this << WORD(0xFFFF) << DWORD(count);
    } else {
        Fail(CArchiveException::generic);
    }
}

// The prefix grows with the length: 300 bytes are stored as FF 2C 01 and then the text. A length
// of 0xFFFE already takes the DWORD form, since that WORD marks wide strings when loading.
CArchive& CArchive::operator<<(const CString& text) {
    std::size_t length = text.str().size();
    if (length < 255) {
        *this << BYTE(length);
    } else if (length < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(length);
    } else if (length <= 0xFFFFFFFFu) {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
    } else {
        Fail(CArchiveException::generic);
    }
    Write(text.c_str(), length);
    return *this;
}

std::uint64_t CArchive::ReadStringLength() {
    BYTE byteLength = 0;
    *this >> byteLength;
    if (byteLength < 0xFF) return byteLength;
    WORD wordLength = 0;
    *this >> wordLength;
    if (wordLength == 0xFFFE) return kWideMarker;
    if (wordLength < 0xFFFF) return wordLength;
    DWORD longLength = 0;
    *this >> longLength;
    return longLength;
}

CArchive& CArchive::operator>>(CString& text) {
    std::uint64_t length = ReadStringLength();
    bool wide = length == kWideMarker;
    // After the wide marker comes a second, ordinary length that counts UTF-16 units, two bytes
    // each. A second marker in its place is refused.
    if (wide) {
        length = ReadStringLength();
        if (length == kWideMarker) Fail(CArchiveException::generic);
    }
    std::uint64_t bytes = wide ? length * 2 : length;
    // Checked before the allocation below, so a false length fails as endOfFile instead of
    // reserving up to gigabytes.
    if (bytes > m_max - m_cur && bytes > BytesLeft()) Fail(CArchiveException::endOfFile);
    if (bytes > std::uint64_t(INT_MAX)) Fail(CArchiveException::generic);
    std::string raw(std::size_t(bytes), '\0');
    if (Read(raw.data(), raw.size()) != raw.size()) Fail(CArchiveException::endOfFile);
    if (wide) raw = Utf16ToUtf8(reinterpret_cast<const std::uint8_t*>(raw.data()), std::size_t(length));
    // Tested again because the conversion can lengthen the text: a three-byte UTF-8 character
    // comes from only two bytes of UTF-16.
    if (raw.size() > std::size_t(INT_MAX)) Fail(CArchiveException::generic);
    text = CString(std::move(raw));
    return *this;
}

void CArchive::CheckCount() const {
    std::uint64_t count = IsLoading() ? m_loadArray.size() : m_mapCount;
    if (count >= nMaxMapCount) Fail(CArchiveException::badIndex);
}

// The first use of a class writes its full record and gives it the next index; later uses write
// only a tag. Classes and objects share one numbering: the first object's class gets 1, the object
// 2, and another object of that class starts with 0x8001.
void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    RequireStoring();
    if (!runtimeClass || !runtimeClass->IsSerializable()) Fail(CArchiveException::badClass);
    auto it = m_storeMap.find(runtimeClass);
    if (it != m_storeMap.end()) {
        std::uint64_t index = it->second;
        if (index < wBigObjectTag)
            *this << WORD(wClassTag | index);
        else
            *this << wBigObjectTag << DWORD(dwBigClassTag | index);
        return;
    }
    *this << wNewClassTag;
    runtimeClass->Store(*this);
    CheckCount();
    // Numbered after its record is written. ReadClass and ReadObject must add their entries in
    // this same order, or every later index in the file would point to the wrong entry.
    m_storeMap.emplace(runtimeClass, m_mapCount++);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, unsigned* schema, DWORD* objectTag) {
    RequireLoading();
    WORD tag = 0;
    *this >> tag;
    DWORD fullTag;
    if (tag == wBigObjectTag)
        *this >> fullTag;
    else
        fullTag = (DWORD(tag & wClassTag) << 16) | (tag & ~wClassTag);

    // The top bit of the widened tag separates classes from objects: 0x8001 becomes 0x80000001,
    // while 0x0002 stays 2. For an object tag the null result tells ReadObject to look the index
    // up.
    if (!(fullTag & dwBigClassTag)) {
        // An object tag: only ReadObject may take one.
        if (!objectTag) Fail(CArchiveException::badIndex);
        *objectTag = fullTag;
        return nullptr;
    }

    const CRuntimeClass* runtimeClass;
    unsigned fileSchema;
    if (tag == wNewClassTag) {
        runtimeClass = CRuntimeClass::Load(*this, &fileSchema);
        if (!runtimeClass) Fail(CArchiveException::badClass);
        unsigned ours = runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA;
        if (!runtimeClass->IsSerializable()) Fail(CArchiveException::badClass);
        // A differing schema number is accepted only for classes marked versionable; their
        // Serialize can learn the file's number from GetObjectSchema.
        if (fileSchema != ours && !(runtimeClass->m_wSchema & VERSIONABLE_SCHEMA)) Fail(CArchiveException::badSchema);
        CheckCount();
        m_loadArray.push_back(LoadEntry{runtimeClass, nullptr, fileSchema});
    } else {
        DWORD index = fullTag & ~dwBigClassTag;
        // Index 0 is the null object, and a slot without a class belongs to an object, so neither
        // may serve as a class reference.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].runtimeClass)
            Fail(CArchiveException::badIndex);
        runtimeClass = m_loadArray[index].runtimeClass;
        fileSchema = m_loadArray[index].schema;
    }
    if (requested && !runtimeClass->IsDerivedFrom(requested)) Fail(CArchiveException::badClass);
    if (schema) *schema = fileSchema;
    if (objectTag) *objectTag = fullTag;
    return runtimeClass;
}

const CRuntimeClass* CArchive::SerializeClass(const CRuntimeClass* runtimeClass) {
    if (IsStoring()) {
        WriteClass(runtimeClass);
        return runtimeClass;
    }
    return ReadClass(runtimeClass);
}

void CArchive::WriteObject(const CObject* object) {
    RequireStoring();
    if (!object) {
        *this << wNullTag;
        return;
    }
    auto it = m_storeMap.find(object);
    if (it != m_storeMap.end()) {
        std::uint64_t index = it->second;
        if (index < wBigObjectTag)
            *this << WORD(index);
        else
            *this << wBigObjectTag << DWORD(index);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    CheckCount();
    // Entered before Serialize, so an object that refers back to itself, directly or through
    // others, is written as an index instead of recursing without end.
    m_storeMap.emplace(object, m_mapCount++);
    const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
    unsigned fileSchema = 0;
    DWORD tag = 0;
    const CRuntimeClass* runtimeClass = ReadClass(requested, &fileSchema, &tag);
    if (!runtimeClass) {
        // Tag 0 yields the null pointer from slot 0. Other tags must name an object slot; one that
        // holds a class, or an object whose loading failed, is refused.
        if (tag >= m_loadArray.size()) Fail(CArchiveException::badIndex);
        const LoadEntry& entry = m_loadArray[tag];
        if (tag != 0 && !entry.object) Fail(CArchiveException::badIndex);
        if (entry.object && requested && !entry.object->IsKindOf(requested)) Fail(CArchiveException::badClass);
        return entry.object;
    }
    if (m_nesting >= kMaxNesting) Fail(CArchiveException::generic);
    CObject* object = runtimeClass->CreateObject();
    if (!object) Fail(CArchiveException::badClass);
    CheckCount();
    std::size_t index = m_loadArray.size();
    // Takes its index before its contents are loaded, as WriteObject does, so references from
    // inside the object resolve to it, although it is then only partly loaded.
    m_loadArray.push_back(LoadEntry{nullptr, object, 0});
    unsigned savedSchema = m_objectSchema;
    // Nested objects overwrite the schema, so the outer value is put back afterwards, on success
    // and on failure.
    m_objectSchema = fileSchema;
    ++m_nesting;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_nesting;
        // The slot stays, to keep the numbering, but loses its pointer before the delete, so a
        // later tag cannot return the dead object.
        m_loadArray[index].object = nullptr;
        m_objectSchema = savedSchema;
        delete object;
        throw;
    }
    --m_nesting;
    m_objectSchema = savedSchema;
    return object;
}
