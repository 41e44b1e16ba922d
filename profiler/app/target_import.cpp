/*
 * Fills a chart's grid from a TIFF file or a packed DIB, checks it, and stores it in the scan
 * document. Both import functions build a fresh grid with MakeTargetGrid, load it, pass it through
 * CheckScanPlausible and only then move it into the document. Load errors are reported on the way,
 * and a declined scan ends in FALSE without a further message.
 */
#include "profiler/app/target_import.h"

#include <string>

#include "platform/base/dib.h"
#include "platform/base/ini_entries.h"
#include "platform/base/log_trace.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/measure/grid_from_tiff_error.h"
#include "platform/measure/import_dlg.h"
#include "platform/measure/rgb_from_bitim.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "resources/huel7/scanner_wizard_ids.h"

std::unique_ptr<CColArrGrid> MakeTargetGrid(DWORD gridDescId) {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    // Resource ids are 16 bits wide, so a larger value cannot name a chart description.
    if (!settings || gridDescId > 0xFFFF) return nullptr;
    size_t size = 0;
    std::unique_ptr<BYTE[]> text = settings->LoadResourceCopy(unsigned(gridDescId), CHART_RES_DESC, &size);
    auto grid = std::make_unique<CColArrGrid>();
    // The resource bytes carry a length and need not end in a zero, so the string is built from
    // size before it is parsed as text.
    if (!text || !grid->CreateFromDesc(std::string(reinterpret_cast<const char*>(text.get()), size).c_str())) {
        MfxLogTrace("MakeTargetGrid: chart %u has no readable description\n", unsigned(gridDescId));
        return nullptr;
    }
    return grid;
}

BOOL CheckScanPlausible(const CColArrGrid& grid, CWnd* parent) {
    CColArrGrid nominal;
    // The nominal colours are derived from the grid itself, so the comparison uses the same chart
    // layout.
    if (!nominal.SetNominal(grid)) return FALSE;
    // The limit itself already counts as implausible: 20479 passes silently, 20480 brings up the
    // question.
    if (grid.MeanDeviation(nominal) < kImplausibleScanDeviation) return TRUE;
    CMessageRequest request;
    request.stringId = IDS_SCAN_IMPLAUSIBLE;
    request.type = MB_YESNO | MB_ICONEXCLAMATION;
    request.owner = parent;
    return ShowMessage(request) == IDYES;
}

BOOL ImportGridFromTiff(CColArrGrid& grid, CWnd* parent, const char* fileName, CString& pathOut) {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    CIniFile* store = nullptr;
    // The user settings take precedence over the ini file, both as the dialog's store and as the
    // source of the start folder; without settings the store stays null.
    if (settings) store = settings->GetUserSettings() ? settings->GetUserSettings() : settings->GetIniFile();
    const bool given = fileName && *fileName;
    CString folder;
    // A given file name decides both the folder and the preset name; the stored folder serves only
    // when there is none.
    if (given) folder = SplitPathName(fileName);
    else if (settings && settings->GetUserSettings()) folder = settings->GetUserSettings()->GetString(IniScanTiffPath);
    else if (settings) folder = settings->GetScanTiffPath();
    const CString name = given ? SplitFileName(fileName) : CString();

    const CString filter = LoadResString(IDS_SCAN_TIFF_FILTER) + "|";
    CImportDlg dialog(store, given ? name.c_str() : nullptr, filter.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      TRUE, parent);
    dialog.SetInitialDir(folder.c_str());
    if (dialog.DoModal() != IDOK) return FALSE;
    const CString path = dialog.GetPathName();
    const int code = grid.LoadFromTiff(path.c_str());
    if (code != 0) {
        ReportGridFromTiffError(parent, code);
        return FALSE;
    }
    // The grid is already filled here, so after FALSE a caller must not take its contents for an
    // accepted scan.
    if (!CheckScanPlausible(grid, parent)) return FALSE;
    pathOut = path;
    return TRUE;
}

BOOL ImportScannedFile(CRgbColorGridDoc& scan, DWORD gridDescId, CWnd* parent) {
    std::unique_ptr<CColArrGrid> grid = MakeTargetGrid(gridDescId);
    if (!grid) {
        ReportGridFromTiffError(parent, RGBBITIM_BAD_GRID);
        return FALSE;
    }
    CString path;
    // The new path goes into a local string, which keeps the pointer into m_sourcePath valid
    // during the call and leaves the old path in place on failure.
    if (!ImportGridFromTiff(*grid, parent, scan.m_sourcePath.c_str(), path)) return FALSE;
    scan.SetData(std::move(grid));
    scan.m_sourcePath = path;
    return TRUE;
}

BOOL CheckScannedDib(const CPackedDib& image, CColArrGrid& grid, CWnd* parent) {
    const int code = grid.LoadFromDib(image.Data(), image.Size());
    if (code != 0) {
        ReportGridFromTiffError(parent, code);
        return FALSE;
    }
    return CheckScanPlausible(grid, parent);
}

BOOL ImportScannedDib(const CPackedDib& image, CRgbColorGridDoc& scan, DWORD gridDescId, CWnd* parent) {
    std::unique_ptr<CColArrGrid> grid = MakeTargetGrid(gridDescId);
    if (!grid) {
        ReportGridFromTiffError(parent, RGBBITIM_BAD_GRID);
        return FALSE;
    }
    if (!CheckScannedDib(image, *grid, parent)) return FALSE;
    scan.SetData(std::move(grid));
    // With the path emptied, a later file import starts from the stored folder again.
    scan.m_sourcePath.Empty();
    return TRUE;
}
