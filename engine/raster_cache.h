// CRasterCache: the folder of ripped rasters and its index "Raster.mgr" (a tag file, docs/formats/
// raster-cache.md): rasters are reused while document, file time, scales, rotation, key and settings are
// unchanged, and the oldest are evicted when the cache passes its size limit or the drive its free-space
// reserve. The index is read before and written (atomically) after every operation.
//
// Only files of the cache's own naming ("$<n>.scl" directly inside the folder) are ever deleted, whatever
// the index names; rasters that are pinned, or of the document being looked up, are never evicted.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/file.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

class CIniFile;
class CTagFile;

constexpr std::uint32_t kRasterIndexType = 0x52474D52;  // "RMGR"
constexpr std::uint32_t kRasterIndexVersion = 0x10003;
constexpr std::uint32_t TAG_RASTER_HEADER = 0x54541065;
constexpr std::uint32_t TAG_RASTER_ENTRY = 0x54541068;
constexpr std::uint32_t TAG_RASTER_ENTRY_V2 = 0x54541067;  // rotation, key taken as 1
constexpr std::uint32_t TAG_RASTER_ENTRY_V1 = 0x54541066;  // rotation 0, key 1
constexpr int kRasterLimitMaxKB = 2000000;

struct CRasterCacheEntry {
    CString source;
    CFileStatus sourceStatus;
    double scaleX = 0, scaleY = 0;
    int rotation = 0;
    int key = 0;
    CString settings;
    CString rasterFile;
    CFileStatus rasterStatus;
};

class CRasterCache {
public:
    // settings: where the folder and limits are kept; null means the application's user settings.
    explicit CRasterCache(CIniFile* settings = nullptr);
    virtual ~CRasterCache();
    CRasterCache(const CRasterCache&) = delete;
    CRasterCache& operator=(const CRasterCache&) = delete;

    // folder null: the configured one. Writes an empty index when there is none. Raster files of the
    // cache's naming that the index does not know are deleted.
    int Open(const char* folder);
    int IsOpen() const { return m_open; }
    void GetFolder(CString& out) const;
    int ChangeFolder(const CString& folder);

    int GetMaxSpaceKB() const;
    void SetMaxSpaceKB(int kb);
    int GetMinFreeKB() const;
    void SetMinFreeKB(int kb);
    CString GetTempRasterName(int n) const;
    // A temporary raster name of its own for one plate of one document of this process:
    // "$Tmp<process>_<document>_<plate>.scl" in the folder.
    CString GetTempRasterName(unsigned document, int plate) const;

    // 1 and the cached raster's path on a hit; else 0 and the path for a new raster, after eviction.
    int Find(const char* source, double scaleX, double scaleY, int rotation, int key, const char* settings,
             CString& rasterFile);
    void Add(const char* source, double scaleX, double scaleY, int rotation, int key, const char* settings,
             const char* rasterFile);
    void Clear();
    int GetTotalKB();
    int GetFreeSpaceKB() const;

    // A pinned raster (one in use by a document) is not evicted; pins are counted.
    void Pin(const char* rasterFile);
    void Unpin(const char* rasterFile);

    const std::list<CRasterCacheEntry>& GetEntries() const { return m_entries; }
    // The source as the index stores it: the canonical path, or the path as given when it cannot be
    // resolved.
    static CString SourceName(const char* source);

protected:
    // Free KB on the folder's drive, 0 when it cannot be measured.
    virtual std::int64_t MeasureFreeKB() const;

private:
    bool Reload();
    bool ReadEntry(CTagFile& file, std::uint32_t tag);
    bool Save();
    bool SaveTo(const CString& indexPath);
    void Evict(const CString& keepSource);
    // Deletes the raster when it is one of the cache's own files.
    void DeleteRaster(const CString& rasterFile) const;
    bool IsOwnRaster(const CString& path) const;
    void SweepUnindexed();
    bool IsPinned(const CString& rasterFile) const;

    CIniFile* m_settings;
    int m_open = 0;
    CString m_folder;
    CString m_indexPath;
    std::list<CRasterCacheEntry> m_entries;
    int m_nextNumber = 1;
    int m_maxSpaceKB = 0;
    int m_minFreeKB = 0;
    std::int64_t m_totalKB = 0;
    std::map<std::string, int> m_pins;
};

// The program's raster cache, opened by the first PostScript document that needs it.
CRasterCache& GetRasterCache();
