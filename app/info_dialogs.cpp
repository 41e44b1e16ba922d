/*
 * Runs the information sheets and the print information dialog modally, and answers the request
 * for a cut dialog. Values are copied from the caller's structure into the pages or dialog, the
 * window runs, and results are copied back only after IDOK, so a cancelled window leaves the
 * structure as it was. The two install functions register function-static objects, whose addresses
 * stay valid for the hooks that keep them.
 */
#include "app/info_dialogs.h"

#include "app/file_info_page.h"
#include "app/image_info_page.h"
#include "app/job_doc.h"
#include "app/orva_app.h"
#include "app/postscript_info_page.h"
#include "app/preview_page.h"
#include "app/print_info_device.h"
#include "app/snapshot.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "dialogs/settings_dialogs.h"
#include "output/jet_device.h"
#include "output/print_device_handle.h"
#include "platform/ui/dc.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/win_app.h"

#include <memory>

namespace {

// A sheet of information pages: OK and Cancel only.
class CSimplePropertySheet : public CPropertySheet {
public:
    explicit CSimplePropertySheet(const CString& caption) : CPropertySheet(caption.c_str(), AfxGetMainWnd()) {
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
        m_psh.dwFlags &= ~PSH_HASHELP;
    }
};

const CUnitTable& Units() {
    if (const CUnitTable* units = GetAppSettings().GetUnitTable()) return *units;
    // A reference is returned, so the empty fallback table is static and outlives the call.
    static const CUnitTable none;
    return none;
}

// A stored snapshot as the preview page's picture.
class CSnapshotPicture : public IPreviewPicture {
public:
    explicit CSnapshotPicture(const CString& path) : m_snapshot(path, SNAPSHOT_KIND_SNAPSHOT) {}
    bool IsEmpty() const { return m_snapshot.IsEmpty(); }
    CSize GetRawSize() const override { return m_snapshot.GetRawSize(); }
    // The target rectangle is passed as the clip too, so the picture is drawn whole.
    void Draw(CDC* dc, const CRect& rect) const override { m_snapshot.Draw(dc, rect, rect, SRCCOPY); }

private:
    CSnapshot m_snapshot;
};

// The file's snapshot when the store holds a current one, else none.
std::unique_ptr<CSnapshotPicture> CurrentSnapshot(const CString& path) {
    if (path.IsEmpty() || CSnapshot::IsOutOfDate(path, SNAPSHOT_KIND_SNAPSHOT)) return nullptr;
    auto picture = std::make_unique<CSnapshotPicture>(path);
    // A store entry that loads nothing counts as no snapshot, which leaves the caller a single
    // null case.
    if (picture->IsEmpty()) return nullptr;
    return picture;
}

}  // namespace

BOOL CInfoSheets::ShowItemInfo(CItemInfo& info) {
    // The pages outlive the sheet.
    CFileInfoPage file(info.sourceName.c_str());
    file.m_name = info.fileName;
    const std::unique_ptr<CSnapshotPicture> snapshot = CurrentSnapshot(info.sourceName);
    CPreviewPage preview(info.sourceSize, info.modelText, snapshot.get());
    // Declared before the sheet although filled after it: locals are destroyed in reverse order,
    // so the sheet goes while its page pointers still hold.
    std::unique_ptr<CPostScriptInfoPage> document;
    CSimplePropertySheet sheet(info.caption);
    sheet.AddPage(&file);
    sheet.AddPage(&preview);
    if (info.documentInfo) {
        document = std::make_unique<CPostScriptInfoPage>(*info.documentInfo);
        sheet.AddPage(document.get());
    }
    if (sheet.DoModal() != IDOK) return FALSE;
    info.fileName = file.m_name;
    return TRUE;
}

BOOL CInfoSheets::ShowJobInfo(CJobInfo& info) {
    CFileInfoPage file(info.path.c_str());
    file.m_name = info.name;
    // A unit table set on this object goes before the application's.
    CImageInfoPage images(info.sheetCount, info.sheetSize.cx, info.sheetSize.cy, info.imageCount, info.imageNames,
                          m_units ? *m_units : Units());
    CSimplePropertySheet sheet(info.caption);
    sheet.AddPage(&file);
    sheet.AddPage(&images);
    if (sheet.DoModal() != IDOK) return FALSE;
    info.name = file.m_name;
    return TRUE;
}

CPrintInfoDialogs::CPrintInfoDialogs(IPrintInfoDevice* device) : m_device(device) {}

BOOL CPrintInfoDialogs::RunPrintInfo(CPrintInfoChoice& choice, CWnd* parent) {
    CAppPrintInfoDevice appDevice;
    CPrintInfoDlg dlg(m_device ? *m_device : appDevice, parent);
    dlg.m_copies = choice.copies;
    dlg.m_option = choice.jobFlag;
    dlg.m_record = choice.record;
    // A count of 0 or less leaves the dialog's own default in place.
    if (choice.inkCount > 0) dlg.m_inkCount = choice.inkCount;
    for (int mode = 0; mode < 4; ++mode) dlg.m_cutModeAvailable[mode] = choice.cutModeAvailable[mode];
    dlg.m_cutMode = choice.cutMode;
    if (dlg.DoModal() != IDOK) return FALSE;
    choice.copies = dlg.m_copies;
    choice.jobFlag = dlg.m_option;
    // The chosen cut mode is taken over only when mode 0 is available; otherwise the caller's
    // value stays.
    if (choice.cutModeAvailable[0]) choice.cutMode = dlg.m_cutMode;
    return TRUE;
}

// A next handler takes over the whole request, and the name is then not kept here. Otherwise the
// name is stored for GetCutterName, and a missing cut function or application answers TRUE rather
// than FALSE.
BOOL CPrintInfoDialogs::RunCutDialog(CJobDoc& doc, CWnd* view, int flag, CString& jobName) {
    if (m_next) return m_next->RunCutDialog(doc, view, flag, jobName);
    m_lastJobName = jobName;
    const auto& run = GetSettingsDialogs().runCutDialog;
    COrvaApp* app = GetOrvaApp();
    if (!run || !app) return TRUE;
    CPrintDeviceHandle* handle = app->GetDevice().GetHandle();
    CJetDevice* device = handle ? handle->GetDevice() : nullptr;
    return run(device ? device->GetCutEnvironment() : nullptr, app->GetCutDevice(), doc.GetFirstSheet(), view, flag);
}

CString CPrintInfoDialogs::GetCutterName() { return m_next ? m_next->GetCutterName() : m_lastJobName; }

void InstallInfoSheets() {
    static CInfoSheets sheets;
    SetImageInfoSheets(&sheets);
}

void InstallPrintInfoDialog() {
    static CPrintInfoDialogs dialogs;
    IJobOutputDialogs* previous = SetJobOutputDialogs(&dialogs);
    // A second call gets this same object back as the previous one; linking it to itself would
    // make RunCutDialog call itself without end.
    if (previous != &dialogs) dialogs.SetNext(previous);
}
