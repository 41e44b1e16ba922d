/*
 * Builds a catalogue of grid charts from numbered resources and turns its entries into placed
 * images. The constructor reads two id lists and collects title, description and parameter block
 * for each id; the queries then work on those entries by index. CreateGridImage loads the chart
 * data only when asked and passes it to the importer made by the constructor. CGridCatalogIter
 * walks the entries that match a group and a subgroup.
 */
#include "dialogs/grid_catalog.h"

#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "dialogs/error_reports.h"
#include "dialogs/grid_parms_descr.h"
#include "engine/attr_bitim.h"
#include "engine/placed_img.h"
#include "platform/base/ini_entries.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/image/imp_lib.h"
#include "plugins/sdk/importer.h"

#include <cstdlib>
#include <cstring>

namespace {

// Resource types; the next line holds resource ids and the one after it byte offsets into an
// entry's parameter block.
constexpr unsigned kTypeCount = 303, kTypeList = 310, kTypeChart = 300, kTypeDescription = 304, kTypeParms = 308;
constexpr unsigned kCountB = 24500, kResolution = 24501, kCountA = 24502, kListB = 24503, kListA = 24504;
constexpr unsigned kOffSubGroup = 2, kOffSplit = 4, kOffGroup = 10, kOffShortName = 12;

// Assembles the word byte by byte, so the result depends neither on the host's byte order nor on
// alignment: 0x2C, 0x01 gives 300.
unsigned Le16(const std::uint8_t* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }

// The first word of a type-303 resource; 0 when it is missing or shorter.
unsigned FirstWord(CAppSettings& settings, unsigned id) {
    size_t size = 0;
    auto data = settings.LoadResourceDataById(id, kTypeCount, &size);
    return data && size >= 2 ? Le16(data.get()) : 0;
}

// Up to count ids of a type-310 list; fewer when the list is shorter.
std::vector<unsigned> IdList(CAppSettings& settings, unsigned id, unsigned count) {
    std::vector<unsigned> ids;
    size_t size = 0;
    auto data = settings.LoadResourceDataById(id, kTypeList, &size);
    // The size test requires a whole word, so a list of 5 bytes yields two ids even if count asks
    // for more.
    for (unsigned i = 0; data && i < count && size_t(i) * 2 + 2 <= size; ++i) ids.push_back(Le16(data.get() + i * 2));
    return ids;
}

}  // namespace

CGridCatalog::CGridCatalog(CAppSettings& settings, const char* importer) : m_settings(settings) {
    // One resolution serves all entries. If its resource is missing it is 0, and CreateGridImage
    // then sets no size.
    const double resolution = FirstWord(settings, kResolution);
    const std::vector<unsigned> listA = IdList(settings, kListA, FirstWord(settings, kCountA));
    const std::vector<unsigned> listB = IdList(settings, kListB, FirstWord(settings, kCountB));
    // List A comes before list B, which fixes the indexes that the other methods take.
    for (const std::vector<unsigned>* list : {&listA, &listB}) {
        for (unsigned id : *list) {
            GRIDENTRY entry;
            entry.resolution = resolution;
            entry.listA = list == &listA ? 1 : 0;
            entry.chartId = id;
            AfxLoadString(id, entry.title);
            size_t size = 0;
            // The description resource holds no text but the id of a string, so it takes a second
            // lookup; the title is loaded directly under the chart's own id.
            if (auto word = settings.LoadResourceDataById(id, kTypeDescription, &size); word && size >= 2)
                AfxLoadString(Le16(word.get()), entry.description);
            // Copies no more than the entry can hold; a shorter block fills only the start of
            // parms.
            if (auto block = settings.LoadResourceDataById(id, kTypeParms, &size); block)
                std::memcpy(entry.parms, block.get(), size < GRIDPARMS_SIZE ? size : GRIDPARMS_SIZE);
            m_entries.push_back(std::move(entry));
        }
    }
    std::uint16_t status = 260;
    m_importer = std::make_unique<CImpLib>(settings.GetUserSettings(), &status, importer);
    // A status of 0 counts as failure. The catalogue can still be queried after that; only
    // CreateGridImage returns null.
    if (status == 0) ReportImgError(IMP_ERR_NOIMPORTER, "");
}

CGridCatalog::~CGridCatalog() = default;

const GRIDENTRY* CGridCatalog::GetEntry(int index) const {
    return index >= 0 && index < GetCount() ? &m_entries[size_t(index)] : nullptr;
}

int CGridCatalog::Word(int index, unsigned offset) const {
    const GRIDENTRY* e = GetEntry(index);
    // An index out of range reads as 0, which can also be a stored value. IsInGroup and
    // IsInSubGroup therefore test the entry first: word 0 belongs to group 0.
    return e ? int(Le16(e->parms + offset)) : 0;
}

CString CGridCatalog::GetShortName(int index) const {
    const GRIDENTRY* e = GetEntry(index);
    if (!e) return CString();
    const char* name = reinterpret_cast<const char*>(e->parms + kOffShortName);
    // The name may fill the block to its end without a terminator, so the length is bounded by the
    // bytes left after the offset.
    return CString(std::string(name, strnlen(name, GRIDPARMS_SIZE - kOffShortName)).c_str());
}

CString CGridCatalog::GetText(int index, int which) const {
    const GRIDENTRY* e = GetEntry(index);
    return e ? (which ? e->title : e->description) : CString();
}

// Short names are UTF-8, so byte equality is the exact, multibyte-aware comparison.
int CGridCatalog::FindByShortName(const char* name) const {
    if (!name) return -1;
    // The first match wins if two entries share a short name.
    for (int i = 0; i < GetCount(); ++i)
        if (std::strcmp(GetShortName(i).c_str(), name) == 0) return i;
    return -1;
}

int CGridCatalog::IsInGroup(int index, int group) const {
    if (!GetEntry(index)) return 0;
    // Several stored values fall into one group: 5, 6 and 7 all match group 1 only. A value above
    // 9 matches none.
    switch (Word(index, kOffGroup)) {
    case 0: case 1: return group == 0;
    case 5: case 6: case 7: return group == 1;
    case 2: case 8: case 9: return group == 2;
    case 3: return group == 3;
    case 4: return group == 4;
    default: return 0;
    }
}

int CGridCatalog::IsInSubGroup(int index, int subGroup) const {
    if (!GetEntry(index)) return 0;
    // The values 1 to 6 run through the three subgroups twice, so 2 and 5 both mean subgroup 1; 0
    // belongs to none.
    switch (Word(index, kOffSubGroup)) {
    case 1: case 4: return subGroup == 0;
    case 2: case 5: return subGroup == 1;
    case 3: case 6: return subGroup == 2;
    default: return 0;
    }
}

int CGridCatalog::GetPartCount(int index, int mode, int* partSize) const {
    const int n = Word(index, kOffSplit);
    // One part with size 0 means the chart is not split. In mode 0, n = 12 stays whole, while 13
    // gives 12 / 6 + 1 = 3 parts of size 6. In mode 2, 13 gives 6 / 6 + 1 = 2 parts, and in mode
    // 3, 25 gives 24 / 24 + 1 = 2 parts of size 24. An invalid index has n = 0 and yields one
    // part.
    int parts = 1, size = 0;
    if (mode == 0 && n > 12) parts = (n - 1) / 6 + 1, size = 6;
    else if (mode == 2 && (n - 1) / 2 > 5) parts = ((n - 1) / 2) / 6 + 1, size = 6;
    else if (mode == 3 && n > 24) parts = (n - 1) / 24 + 1, size = 24;
    if (partSize) *partSize = size;
    return parts;
}

std::unique_ptr<CPlacedImg> CGridCatalog::CreateGridImage(int index, CImpLibMgr*, int mode, int partSize,
                                                          int partIndex) const {
    const GRIDENTRY* e = GetEntry(index);
    // Without the importer no image can be made; that was reported once, when the catalogue was made.
    if (!e || !m_importer->IsLoaded()) return nullptr;
    size_t size = 0;
    auto data = m_settings.LoadResourceDataById(e->chartId, kTypeChart, &size);
    if (!data || size == 0) {
        ReportImgError(IMP_ERR_OPEN, "");
        return nullptr;
    }
    // The bytes are copied into a shared vector, so the resource buffer can be released on the
    // next line.
    auto chart = std::make_shared<const std::vector<std::uint8_t>>(data.get(), data.get() + size);
    data.reset();
    const CGridParmsDescr parms(mode, std::move(chart), partSize, partIndex);

    double scale = 1.0;
    if (mode == 0) {
        const CString text = m_settings.GetUserSettings() ? m_settings.GetUserSettings()->GetString(IniUnivGridScale)
                                                          : CString(IniUnivGridScale.defaultValue);
        const double value = std::strtod(text.c_str(), nullptr);
        // strtod gives 0 for text that is no number, so an unreadable or zero setting keeps the
        // scale at 1.
        if (value != 0) scale = value;
    }

    auto image = std::make_unique<CAttrBitim>(m_importer.get(), CString(), &parms);
    CSize source;
    image->GetCroppedSize(&source);
    // The error code is read after the size query, so an error raised by that query is noticed
    // too. An image that is unusable without a code of its own is reported as IMP_ERR_READ.
    if (image->GetErrorCode() != 0 || !image->IsValid() || source.cx <= 0 || source.cy <= 0) {
        const int code = image->GetErrorCode() ? image->GetErrorCode() : IMP_ERR_READ;
        ReportImgError(code, GetShortName(index).c_str());
        return nullptr;
    }
    const CUnitTable* units = m_settings.GetUnitTable();
    const double jobDpi = units ? units->GetResolution() : 0;
    auto placed = std::make_unique<CPlacedImg>(std::move(image), nullptr);
    // Converts chart pixels to job pixels by way of inches: 3000 pixels at 300 dpi in a 600 dpi
    // job with scale 1 give 6000. If either resolution is unknown, SetSize is not called.
    if (e->resolution > 0 && jobDpi > 0) placed->SetSize(int(source.cx / e->resolution * jobDpi * scale), 0, 1);
    return placed;
}

int CGridCatalogIter::Next(int* index) {
    for (; m_current < m_catalog.GetCount(); ++m_current) {
        if (m_catalog.IsInGroup(m_current, m_group) && m_catalog.IsInSubGroup(m_current, m_subGroup)) {
            if (index) *index = m_current;
            // Steps past the match before returning, so the next call goes on with the following
            // entry. Once the end is reached, further calls keep returning 0.
            ++m_current;
            return 1;
        }
    }
    return 0;
}
