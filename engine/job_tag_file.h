// CJobTagFile: a job file ("JOB ", version 0x10005): the tagged chunk file, the importer manager that
// image readers find importers through, and the table that writes an object shared by several chunks
// once and resolves references to it by the handle of its chunk. ChunkWriter and ChunkReader build and
// check the fixed little-endian fields of one chunk.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/tag_file.h"

#include <cstdint>
#include <vector>

class CImpLibMgr;

constexpr uint32_t JOB_FILE_TYPE = 0x20424F4A;
constexpr uint32_t JOB_FILE_VERSION = 0x10005;
constexpr uint32_t TAG_RECTANGLE = 0x54541004;
constexpr uint32_t TAG_POINT = 0x54541007;

class CJobObjectTable {
public:
    void Add(const void* object, int32_t handle) { m_entries.push_back({object, handle}); }
    // 0 when the object is not in the table.
    int32_t HandleOf(const void* object) const;
    // Null when no entry has the handle.
    void* ObjectAt(int32_t handle) const;
    void RemoveAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    const auto& Entries() const { return m_entries; }

private:
    struct Entry {
        const void* object;
        int32_t handle;
    };
    std::vector<Entry> m_entries;
};

class CJobTagFile : public CTagFile {
public:
    explicit CJobTagFile(int saveMode = modeAtomic) : CTagFile(saveMode) {}

    int OpenForLoad(const char* path, CImpLibMgr* importerManager);
    int OpenForSave(const char* path);

    CImpLibMgr* GetImportManager() const { return m_importerManager; }
    CJobObjectTable& Table() { return m_table; }

    int SaveRect(const CRect& r);
    int SavePoint(const CPoint& p);
    // The next chunk must be a rectangle or point; 0 otherwise (an error set on the file).
    int LoadRect(CRect* r);
    int LoadPoint(CPoint* p);
    // The next chunk must be a list end.
    int LoadListEnd();
    // A chunk of the wrong kind where a reader needs one: a format error, 0.
    int Fail(int code = TAGFILE_ERR_FORMAT);

private:
    CImpLibMgr* m_importerManager = nullptr;
    CJobObjectTable m_table;
};

class ChunkWriter {
public:
    ChunkWriter& I32(int32_t v) { return U32(uint32_t(v)); }
    ChunkWriter& U32(uint32_t v);
    ChunkWriter& U16(uint32_t v);
    ChunkWriter& F64(double v);
    // The chunk's handle, 0 on failure.
    int Save(CTagFile& file, uint32_t tag) const;

private:
    std::vector<uint8_t> m_data;
};

// Reads the current chunk's data; a chunk shorter than its fields fails the file with 505.
class ChunkReader {
public:
    // Null data (a failure) when the chunk has fewer than size bytes.
    ChunkReader(CTagFile& file, uint32_t size) : m_data(file.TagData(size)) {}
    explicit operator bool() const { return m_data != nullptr; }
    int32_t I32() { return int32_t(U32()); }
    uint32_t U32();
    uint32_t U16();
    uint32_t U8() { return m_data[m_at++]; }
    double F64();

private:
    const uint8_t* m_data;
    uint32_t m_at = 0;
};
