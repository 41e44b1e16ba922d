// CGridCatalog: the built-in measurement charts of the resource chain (docs/formats/chart.md,
// "Catalogue resources"): list A, then list B, with their titles, descriptions and parameter blocks.
// It answers the picker's questions about them and makes the placed image of one part of a chart,
// drawn by the colour-grid importer.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAppSettings;
class CImpLib;
class CImpLibMgr;
class CPlacedImg;

constexpr unsigned GRIDPARMS_SIZE = 76;

struct GRIDENTRY {
    double resolution = 0;       // pixels per inch of the chart bitmaps
    int listA = 0;               // 1 for list A, 0 for list B
    CString title;
    CString description;
    unsigned chartId = 0;
    std::uint8_t parms[GRIDPARMS_SIZE] = {};
};

class CGridCatalog : public CObject {
public:
    // importer: the plug-in that draws the charts.
    explicit CGridCatalog(CAppSettings& settings, const char* importer = "RDCGR.DLL");
    ~CGridCatalog() override;
    CGridCatalog(const CGridCatalog&) = delete;
    CGridCatalog& operator=(const CGridCatalog&) = delete;

    int GetCount() const { return int(m_entries.size()); }
    CString GetShortName(int index) const;
    // The title when which is non-zero, else the description.
    CString GetText(int index, int which) const;
    // The first entry with exactly this short name; -1 when none.
    int FindByShortName(const char* name) const;
    int IsInGroup(int index, int group) const;
    int IsInSubGroup(int index, int subGroup) const;
    // Parts the chart is printed in for a layout mode (0, 2 or 3), and the rows of each (0: whole).
    int GetPartCount(int index, int mode, int* partSize) const;
    // A new placed image of one part at its natural size; null (and the error reported) on failure.
    // The import manager is not used.
    std::unique_ptr<CPlacedImg> CreateGridImage(int index, CImpLibMgr* importMgr, int mode, int partSize,
                                                int partIndex) const;

    const GRIDENTRY* GetEntry(int index) const;
    CAppSettings& GetSettings() const { return m_settings; }
    const CImpLib* GetImporter() const { return m_importer.get(); }

private:
    int Word(int index, unsigned offset) const;

    CAppSettings& m_settings;
    std::vector<GRIDENTRY> m_entries;
    std::unique_ptr<CImpLib> m_importer;
};

// The entries of one group and sub-group, in catalogue order.
class CGridCatalogIter {
public:
    CGridCatalogIter(const CGridCatalog& catalog, int group, int subGroup)
        : m_catalog(catalog), m_group(group), m_subGroup(subGroup) {}
    // The next entry in both; 0 when there is none.
    int Next(int* index);

private:
    const CGridCatalog& m_catalog;
    int m_current = 0;
    int m_group;
    int m_subGroup;
};

// Caption string ids of the picker's groups (0 to 4) and sub-groups (0 to 2).
constexpr unsigned kGridGroupCaption[5] = {20579, 20580, 20581, 20582, 20583};
constexpr unsigned kGridSubGroupCaption[3] = {20585, 20586, 20587};
