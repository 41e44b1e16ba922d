/*
 * Reuses scaled rasters of source images: the raster files lie in one folder beside an index file
 * that lists them. Find returns a matching raster, or makes room and hands out a fresh file name;
 * a raster written there is then recorded with Add. Find, Add and Clear reload the index before
 * working on it and save it after a change, so the file carries the state from call to call.
 * Entries stand newest first, and eviction works from the back. Pins exist in memory only and keep
 * a raster from being deleted.
 */
#include "engine/raster_cache.h"

#include <unistd.h>

#include "colormgmt/app_settings.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/system_info.h"
#include "platform/base/tag_file.h"
#include "platform/base/temp_file_mgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexName = "Raster.mgr";
constexpr std::uint32_t kEntrySize = 24;

// A half turn counts as no turn, so requests for 0 and 180 share one entry, as do 90 and 270. Find
// and Add must both fold, or their rotations would not match.
int FoldRotation(int rotation) {
    if (rotation == 180) return 0;
    if (rotation == 270) return 90;
    return rotation;
}

int ClampKB(int kb) { return std::clamp(kb, 0, kRasterLimitMaxKB); }

std::int64_t SizeKB(const CFileStatus& status) { return status.m_size > 0 ? status.m_size / 1024 : 0; }

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// Stores the exact bit pattern, low word first. Find compares scales with !=, so a value rounded
// on its way through the index would no longer match.
void PutDouble(std::uint8_t* p, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Put32(p, std::uint32_t(bits)), Put32(p + 4, std::uint32_t(bits >> 32));
}
double GetDouble(const std::uint8_t* p) {
    const std::uint64_t bits = std::uint64_t(Get32(p)) | std::uint64_t(Get32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
std::int16_t Get16(const std::uint8_t* p) { return std::int16_t(std::uint16_t(p[0] | p[1] << 8)); }

// Accepts a $, one to ten digits and .scl, as in $17.scl; ten digits are enough for INT32_MAX. A
// temporary name such as $Tmp3.scl fails, which keeps the sweep and eviction away from those
// files.
bool IsCacheFileName(const std::string& name) {
    if (name.size() < 6 || name[0] != '$' || name.compare(name.size() - 4, 4, ".scl") != 0) return false;
    const std::string digits = name.substr(1, name.size() - 5);
    return !digits.empty() && digits.size() <= 10 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Normal(const char* path) { return fs::path(path ? path : "").lexically_normal().string(); }

}  // namespace

CRasterCache::CRasterCache(CIniFile* settings) : m_settings(settings) {}

CRasterCache::~CRasterCache() = default;

// Resolves symbolic links and relative parts so that different spellings of one source share
// entries; a path that cannot be resolved is used as given.
CString CRasterCache::SourceName(const char* source) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(source ? source : "", ec);
    return ec ? CString(source ? source : "") : CString(canonical.string());
}

// A failed query counts as 0 KB free, which Evict takes as a shortage whenever a minimum is set.
std::int64_t CRasterCache::MeasureFreeKB() const {
    std::uint64_t kb = 0;
    if (!GetPathFreeSpaceKB(m_folder.c_str(), kb)) return 0;
    return std::int64_t(std::min<std::uint64_t>(kb, INT64_MAX));
}

int CRasterCache::GetFreeSpaceKB() const { return int(std::min<std::int64_t>(MeasureFreeKB(), INT32_MAX)); }

void CRasterCache::GetFolder(CString& out) const {
    if (m_open) {
        out = m_folder;
        return;
    }
    CIniFile* ini = m_settings ? m_settings : GetAppSettings().GetIniFile();
    out = ini ? ini->GetString(IniRasterFolder) : CString();
}

// An open cache answers with the value it holds, a closed one with the setting; Evict reads 0 as
// no limit.
int CRasterCache::GetMaxSpaceKB() const {
    if (m_open) return m_maxSpaceKB;
    CIniFile* ini = m_settings ? m_settings : GetAppSettings().GetIniFile();
    return ClampKB(ini ? ini->GetInt(IniRasterMaxSpace) : 0);
}

void CRasterCache::SetMaxSpaceKB(int kb) {
    kb = ClampKB(kb);
    if (CIniFile* ini = m_settings ? m_settings : GetAppSettings().GetIniFile()) ini->PutInt(IniRasterMaxSpace, kb);
    if (m_open) m_maxSpaceKB = kb;
}

int CRasterCache::GetMinFreeKB() const {
    if (m_open) return m_minFreeKB;
    CIniFile* ini = m_settings ? m_settings : GetAppSettings().GetIniFile();
    return ClampKB(ini ? ini->GetInt(IniRasterMinFree) : 0);
}

void CRasterCache::SetMinFreeKB(int kb) {
    kb = ClampKB(kb);
    if (CIniFile* ini = m_settings ? m_settings : GetAppSettings().GetIniFile()) ini->PutInt(IniRasterMinFree, kb);
    if (m_open) m_minFreeKB = kb;
}

CString CRasterCache::GetTempRasterName(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "$Tmp%d.scl", n);
    return BuildFileName(m_folder, name);
}

// The process id, document and plate keep the names of concurrent jobs apart, for example
// $Tmp4321_2_0.scl.
CString CRasterCache::GetTempRasterName(unsigned document, int plate) const {
    char name[64];
    std::snprintf(name, sizeof name, "$Tmp%ld_%u_%d.scl", long(getpid()), document, plate);
    // A cache that was never opened has no folder; its temporary rasters go to the temporary folder.
    return BuildFileName(m_folder.IsEmpty() ? GetTempFolder() : m_folder, name);
}

CRasterCache& GetRasterCache() {
    static CRasterCache cache;
    return cache;
}

// Reads the fields in the order SaveTo writes them. A V1 entry carries neither rotation nor key
// and a V2 entry no key, so 0 and 1 stand in. The entry joins the list only after its required
// parts have been read.
bool CRasterCache::ReadEntry(CTagFile& file, std::uint32_t tag) {
    const std::uint32_t minSize = tag == TAG_RASTER_ENTRY_V1 ? 16 : tag == TAG_RASTER_ENTRY_V2 ? 18 : kEntrySize;
    const std::uint8_t* data = file.TagData(minSize);
    if (!data) return false;
    CRasterCacheEntry e;
    e.scaleX = GetDouble(data);
    e.scaleY = GetDouble(data + 8);
    e.rotation = tag == TAG_RASTER_ENTRY_V1 ? 0 : Get16(data + 16);
    e.key = tag == TAG_RASTER_ENTRY ? Get16(data + 18) : 1;
    if (!file.LoadCString(e.source) || !file.LoadCString(e.rasterFile)) return false;
    file.LoadCString(e.settings);  // missing in older indexes
    if (!file.LoadCFileStatus(e.sourceStatus) || !file.LoadCFileStatus(e.rasterStatus)) return false;
    m_entries.push_back(std::move(e));
    return true;
}

// An index that cannot be opened leaves the entries in memory as they are. Once it is open they
// are replaced, and a failure further on keeps those read so far. The result is true only if the
// list finishes with its end tag.
bool CRasterCache::Reload() {
    CTagFile file;
    if (!file.OpenForLoad(m_indexPath.c_str(), kRasterIndexType, kRasterIndexVersion)) return false;
    m_entries.clear();
    const CTag& header = file.GetCurrentTag();
    const std::uint8_t* data = header.tag == TAG_RASTER_HEADER ? file.TagData(8) : nullptr;
    if (!data) return false;
    // Dropping the sign bit and raising 0 to 1 keeps the number between 1 and INT32_MAX.
    m_nextNumber = std::max<int>(1, int(Get32(data) & 0x7FFFFFFF));
    m_totalKB = Get32(data + 4);
    for (CTag tag = file.NextTag(); tag.tag == TAG_RASTER_ENTRY || tag.tag == TAG_RASTER_ENTRY_V2 ||
                                    tag.tag == TAG_RASTER_ENTRY_V1;
         tag = file.NextTag())
        if (!ReadEntry(file, tag.tag)) return false;
    return file.GetCurrentTag().tag == TAG_LISTEND;
}

bool CRasterCache::SaveTo(const CString& indexPath) {
    CTagFile file;
    if (!file.OpenForSave(indexPath.c_str(), kRasterIndexType, kRasterIndexVersion)) return false;
    std::uint8_t header[8];
    Put32(header, std::uint32_t(m_nextNumber));
    Put32(header + 4, std::uint32_t(std::clamp<std::int64_t>(m_totalKB, 0, INT32_MAX)));
    file.Save(CTag(TAG_RASTER_HEADER, sizeof header), header);
    for (const CRasterCacheEntry& e : m_entries) {
        std::uint8_t data[kEntrySize] = {};
        PutDouble(data, e.scaleX);
        PutDouble(data + 8, e.scaleY);
        data[16] = std::uint8_t(e.rotation), data[17] = std::uint8_t(e.rotation >> 8);
        data[18] = std::uint8_t(e.key), data[19] = std::uint8_t(e.key >> 8);
        file.Save(CTag(TAG_RASTER_ENTRY, kEntrySize), data);
        file.SaveCString(e.source);
        file.SaveCString(e.rasterFile);
        file.SaveCString(e.settings);
        file.SaveCFileStatus(e.sourceStatus);
        file.SaveCFileStatus(e.rasterStatus);
    }
    file.SaveListEnd();
    return file.Close() != 0;
}

bool CRasterCache::Save() { return SaveTo(m_indexPath); }

int CRasterCache::Open(const char* folder) {
    CString f;
    if (folder)
        f = folder;
    else
        GetFolder(f);
    if (f.IsEmpty()) return 0;
    m_folder = CString(Normal(f.c_str()));
    m_maxSpaceKB = GetMaxSpaceKB();
    m_minFreeKB = GetMinFreeKB();
    m_indexPath = BuildFileName(m_folder, kIndexName);
    CTagFile probe;
    // A new index is written only when the probe fails with TAGFILE_ERR_PATH; any other error
    // makes Open give up without overwriting the file.
    if (probe.OpenForLoad(m_indexPath.c_str(), kRasterIndexType, kRasterIndexVersion)) {
        probe.Close();
    } else if (probe.Error() != TAGFILE_ERR_PATH || !Save()) {
        return 0;
    }
    m_open = 1;
    Reload();
    // Must follow Reload, because the sweep deletes cache-named files that m_entries does not
    // list.
    SweepUnindexed();
    return 1;
}

// The cache takes the folder's own index (an empty one for a new folder), never its old entries, whose
// rasters stay in the old folder. A closed cache only checks the folder and stores it; it opens there
// when it is first needed.
int CRasterCache::ChangeFolder(const CString& folder) {
    if (folder.IsEmpty()) return 0;
    const CString normal(Normal(folder.c_str()));
    const CString indexPath = BuildFileName(normal, kIndexName);
    CTagFile probe;
    bool ok = probe.OpenForLoad(indexPath.c_str(), kRasterIndexType, kRasterIndexVersion) != 0;
    // A separate cache object writes the new index, so the entries held here do not end up in the
    // new folder.
    if (ok)
        probe.Close();
    else
        ok = probe.Error() == TAGFILE_ERR_PATH && CRasterCache(m_settings).SaveTo(indexPath);  // an empty index
    if (!ok) return 0;
    if (m_open) {
        m_folder = normal;
        m_indexPath = indexPath;
        m_entries.clear();
        m_totalKB = 0;
        m_nextNumber = 1;
        Reload();
    }
    if (CIniFile* ini = m_settings ? m_settings : GetAppSettings().GetIniFile()) ini->PutString(IniRasterFolder, normal.c_str());
    return 1;
}

// On a hit rasterFile names an existing raster; on a miss it receives a new name for the raster
// still to be made. A changed modification time of the source makes its older entries miss.
int CRasterCache::Find(const char* source, double scaleX, double scaleY, int rotation, int key, const char* settings,
                       CString& rasterFile) {
    rotation = FoldRotation(rotation);
    Reload();
    const CString remote = SourceName(source);
    CFileStatus status;
    const bool sourceExists = CFile::GetStatus(source, status);
    const std::string wanted = settings ? settings : "";
    for (const CRasterCacheEntry& e : m_entries) {
        if (!sourceExists || e.source != remote || e.sourceStatus.m_mtime != status.m_mtime || e.scaleX != scaleX ||
            e.scaleY != scaleY || e.rotation != rotation || e.key != key || wanted != e.settings.c_str())
            continue;
        CFileStatus raster;
        if (!CFile::GetStatus(e.rasterFile.c_str(), raster)) continue;
        rasterFile = e.rasterFile;
        return 1;
    }
    // Room is made before the new raster exists, and entries of the requested source are spared.
    Evict(remote);
    // A number whose file exists (left by a crash) is skipped.
    for (int tries = 0; tries < 1000000; ++tries) {
        char name[32];
        std::snprintf(name, sizeof name, "$%d.scl", m_nextNumber);
        m_nextNumber = m_nextNumber < INT32_MAX ? m_nextNumber + 1 : 1;
        rasterFile = BuildFileName(m_folder, name);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(rasterFile.c_str(), ec))) break;
    }
    // The next Find reloads the number from disk; without this save it could hand out the same
    // name again before the raster is written.
    Save();
    return 0;
}

// Call it after the raster is complete: the file size read here is added to the total, and
// eviction later subtracts the same figure.
void CRasterCache::Add(const char* source, double scaleX, double scaleY, int rotation, int key, const char* settings,
                       const char* rasterFile) {
    Reload();
    CRasterCacheEntry e;
    e.source = SourceName(source);
    CFile::GetStatus(source, e.sourceStatus);
    CFile::GetStatus(rasterFile, e.rasterStatus);
    e.scaleX = scaleX;
    e.scaleY = scaleY;
    e.rotation = FoldRotation(rotation);
    e.key = key;
    e.settings = settings ? settings : "";
    e.rasterFile = rasterFile ? rasterFile : "";
    m_totalKB += SizeKB(e.rasterStatus);
    // The front is the newest end. A hit in Find does not move an entry, so age counts from Add,
    // not from the last use.
    m_entries.push_front(std::move(e));
    Save();
}

// Drops entries from the oldest on until both limits hold. With a limit of 1000 KB and a total of
// 1200, dropping a 300 KB raster leaves 900 and the loop stops, provided enough disk space is
// free. Saving the index is left to the caller.
void CRasterCache::Evict(const CString& keepSource) {
    auto it = m_entries.end();
    while (it != m_entries.begin()) {
        // Free space is measured again after every deletion.
        const std::int64_t free = MeasureFreeKB();
        if (free >= m_minFreeKB && (m_maxSpaceKB == 0 || m_maxSpaceKB >= m_totalKB)) return;
        --it;
        if (it->source == keepSource || IsPinned(it->rasterFile)) continue;
        DeleteRaster(it->rasterFile);
        m_totalKB = std::max<std::int64_t>(0, m_totalKB - SizeKB(it->rasterStatus));
        // erase returns the entry behind, which was already examined, so the next --it moves on to
        // a newer one.
        it = m_entries.erase(it);
    }
}

void CRasterCache::Clear() {
    Reload();
    std::list<CRasterCacheEntry> kept;
    for (CRasterCacheEntry& e : m_entries) {
        if (IsPinned(e.rasterFile)) {
            kept.push_back(std::move(e));
            continue;
        }
        DeleteRaster(e.rasterFile);
    }
    m_entries = std::move(kept);
    m_totalKB = 0;
    for (const CRasterCacheEntry& e : m_entries) m_totalKB += SizeKB(e.rasterStatus);
    // While pinned entries remain, the numbering continues.
    if (m_entries.empty()) m_nextNumber = 1;
    Save();
}

int CRasterCache::GetTotalKB() {
    if (!Reload() && !m_open) return 0;
    return int(std::clamp<std::int64_t>(m_totalKB, 0, INT32_MAX));
}

// Limits deletion to cache-named files directly in the cache folder, because the paths in the
// entries are read from the index file and could name other files.
bool CRasterCache::IsOwnRaster(const CString& path) const {
    if (m_folder.IsEmpty() || path.IsEmpty()) return false;
    const fs::path p(path.c_str());
    return p.is_absolute() == fs::path(m_folder.c_str()).is_absolute() &&
           p.parent_path().lexically_normal() == fs::path(m_folder.c_str()).lexically_normal() &&
           IsCacheFileName(p.filename().string());
}

void CRasterCache::DeleteRaster(const CString& rasterFile) const {
    if (!IsOwnRaster(rasterFile)) return;
    std::error_code ec;
    fs::remove(rasterFile.c_str(), ec);  // a failure is ignored; the entry goes all the same
}

// Removes rasters that no entry refers to, such as one whose Add never ran. Both sides are
// compared as normalized paths, and pinned files stay.
void CRasterCache::SweepUnindexed() {
    std::set<std::string> indexed;
    for (const CRasterCacheEntry& e : m_entries) indexed.insert(Normal(e.rasterFile.c_str()));
    std::error_code ec;
    for (const fs::directory_entry& d : fs::directory_iterator(m_folder.c_str(), ec)) {
        const std::string path = d.path().lexically_normal().string();
        if (!IsCacheFileName(d.path().filename().string()) || indexed.count(path) || IsPinned(CString(path))) continue;
        std::error_code removeError;
        fs::remove(d.path(), removeError);
    }
}

// Pins are counted per path: after two Pins and one Unpin the raster is still protected. An Unpin
// without a matching Pin does nothing.
void CRasterCache::Pin(const char* rasterFile) { ++m_pins[Normal(rasterFile)]; }

void CRasterCache::Unpin(const char* rasterFile) {
    auto it = m_pins.find(Normal(rasterFile));
    if (it != m_pins.end() && --it->second <= 0) m_pins.erase(it);
}

bool CRasterCache::IsPinned(const CString& rasterFile) const { return m_pins.count(Normal(rasterFile.c_str())) != 0; }
