// CArchive: loading and storing in the byte layout of MFC archives (little-endian numbers, counts,
// length-prefixed strings, class records with schema numbers, object references), buffered over a CFile.
// Errors are thrown as CArchiveException or CFileException (by value); docs/formats/archive.md has the layout.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/base/runtime_class.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;

class CDocument;

class CArchiveException : public CException {
public:
    enum { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, const char* fileName = nullptr)
        : m_cause(cause), m_strFileName(fileName) {}
    const char* what() const noexcept override;

    int m_cause;
    CString m_strFileName;
};

class CArchive {
public:
    enum Mode : unsigned { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The file must outlive the archive; bufferSize is raised to at least 128.
    CArchive(CFile* file, unsigned mode, int bufferSize = 4096);
    // Closes unless bNoFlushOnDelete was given; errors are swallowed here, call Close to see them.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    bool IsBufferEmpty() const { return m_cur == m_max; }
    CFile* GetFile() const { return m_file; }

    // The schema in the file of the object being loaded; once asked it reads as (unsigned)-1.
    unsigned GetObjectSchema();
    void SetObjectSchema(unsigned schema) { m_objectSchema = schema; }

    // Returns the bytes read, fewer than asked only at the end of the data.
    std::size_t Read(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count);
    // Storing: hands the buffer to the file. Loading: moves the file back to the archive's position.
    void Flush();
    void Close();
    // Detaches from the file without writing the buffer.
    void Abort();

    // Bytes still to load (buffer plus the rest of the file).
    std::uint64_t BytesLeft() const;

    // Counts: WORD below 0xFFFF, else 0xFFFF and a DWORD. A loaded count larger than the bytes left
    // fails with endOfFile; a count above 0xFFFFFFFF is refused when storing.
    std::uint64_t ReadCount();
    void WriteCount(std::uint64_t count);

    // A new object of the class in the file (owned by the caller) or one loaded before (a reference;
    // a loader that owns what it reads refuses a pointer it already holds). The class must derive from
    // requested (when given). An object whose Serialize throws is deleted; objects nested deeper than
    // 256 levels are refused.
    CObject* ReadObject(const CRuntimeClass* requested);
    void WriteObject(const CObject* object);
    const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, unsigned* schema = nullptr,
                                   DWORD* objectTag = nullptr);
    void WriteClass(const CRuntimeClass* runtimeClass);
    const CRuntimeClass* SerializeClass(const CRuntimeClass* runtimeClass);

    CArchive& operator<<(BYTE value) { return PutRaw(&value, 1); }
    CArchive& operator<<(char value) { return PutRaw(&value, 1); }
    CArchive& operator<<(WORD value) { return PutRaw(&value, 2); }
    CArchive& operator<<(short value) { return PutRaw(&value, 2); }
    CArchive& operator<<(int value) { return PutRaw(&value, 4); }
    CArchive& operator<<(unsigned value) { return PutRaw(&value, 4); }
    CArchive& operator<<(std::int64_t value) { return PutRaw(&value, 8); }
    CArchive& operator<<(std::uint64_t value) { return PutRaw(&value, 8); }
    CArchive& operator<<(float value) { return PutRaw(&value, 4); }
    CArchive& operator<<(double value) { return PutRaw(&value, 8); }
    CArchive& operator<<(const CString& text);

    CArchive& operator>>(BYTE& value) { return GetRaw(&value, 1); }
    CArchive& operator>>(char& value) { return GetRaw(&value, 1); }
    CArchive& operator>>(WORD& value) { return GetRaw(&value, 2); }
    CArchive& operator>>(short& value) { return GetRaw(&value, 2); }
    CArchive& operator>>(int& value) { return GetRaw(&value, 4); }
    CArchive& operator>>(unsigned& value) { return GetRaw(&value, 4); }
    CArchive& operator>>(std::int64_t& value) { return GetRaw(&value, 8); }
    CArchive& operator>>(std::uint64_t& value) { return GetRaw(&value, 8); }
    CArchive& operator>>(float& value) { return GetRaw(&value, 4); }
    CArchive& operator>>(double& value) { return GetRaw(&value, 8); }
    // Also reads strings written by wide-character writers (UTF-16, converted to UTF-8).
    CArchive& operator>>(CString& text);

    CDocument* m_pDocument = nullptr;

private:
    struct LoadEntry {
        const CRuntimeClass* runtimeClass = nullptr;
        CObject* object = nullptr;
        unsigned schema = 0;
    };

    CArchive& PutRaw(const void* value, std::size_t size);
    CArchive& GetRaw(void* value, std::size_t size);
    void RequireLoading() const;
    void RequireStoring() const;
    void FillBuffer();
    void WriteBuffer();
    void CheckCount() const;
    std::uint64_t ReadStringLength();
    [[noreturn]] void Fail(int cause) const;

    CFile* m_file;
    unsigned m_mode;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_cur = 0;  // next byte to load or to store
    std::size_t m_max = 0;  // end of loaded bytes
    unsigned m_objectSchema = unsigned(-1);
    int m_nesting = 0;
    std::uint64_t m_mapCount = 1;  // index 0 is the null object
    std::unordered_map<const void*, std::uint64_t> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

inline CArchive& operator<<(CArchive& ar, const CObject* object) {
    ar.WriteObject(object);
    return ar;
}

inline CArchive& operator>>(CArchive& ar, CObject*& object) {
    object = ar.ReadObject(nullptr);
    return ar;
}

inline CArchive& operator>>(CArchive& ar, const CObject*& object) {
    object = ar.ReadObject(nullptr);
    return ar;
}
