/*
 * Edits the raster cache's folder and limits, and measures or empties the cache in that folder.
 * Every access goes through WithRasterCacheOf, which picks the live cache or opens a local one for
 * the length of the call. The dialog only changes its own m_folder, m_maxSpace and m_minFree; the
 * live cache is not moved here.
 */
#include "dialogs/temp_folder_dlg.h"

#include "dialogs/folder_dlg.h"
#include "engine/raster_cache.h"
#include "platform/base/byte_size.h"
#include "platform/base/message_service.h"
#include "platform/ui/button.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/qt_text.h"
#include "resources/qvui7/interpreter_page_ids.h"

#include <QFontMetrics>
#include <QWidget>

#include <filesystem>

namespace {

// Works on the text alone, so links are not followed and a relative path stays relative.
// Normalising keeps one trailing slash, which the loop removes: "a/./b//" becomes "a/b/" and then
// "a/b". A lone "/" stays.
std::string Normal(const CString& folder) {
    std::string text = std::filesystem::path(folder.c_str()).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

void ReportCacheFailure() { AfxMessageBox(IDS_RASTER_CACHE_FAILED, MB_ICONEXCLAMATION); }

}  // namespace

bool SameFolder(const CString& a, const CString& b) { return Normal(a) == Normal(b); }

BOOL WithRasterCacheOf(CRasterCache& live, const CString& folder, const std::function<void(CRasterCache&)>& use) {
    if (live.IsOpen()) {
        CString liveFolder;
        live.GetFolder(liveFolder);
        // Keeps a second cache object from being opened on a folder that the live one already
        // holds.
        if (SameFolder(liveFolder, folder)) {
            use(live);
            return TRUE;
        }
    }
    if (folder.IsEmpty()) return FALSE;
    // Lives only until the return, so use must not keep the reference it is given.
    CRasterCache local;
    if (!local.Open(folder.c_str())) return FALSE;
    use(local);
    return TRUE;
}

BOOL ClearRasterFolder(CRasterCache& live, const CString& folder) {
    return WithRasterCacheOf(live, folder, [](CRasterCache& cache) { cache.Clear(); });
}

CTempFolderDlg::CTempFolderDlg(CRasterCache& live, CWnd* pParentWnd)
    : CDialog(IDD_TEMP_FOLDER, pParentWnd), m_live(live) {
    MapCommand(IDC_TEMP_LIMIT, BN_CLICKED, [this] { OnLimitSize(); });
    MapCommand(IDC_TEMP_CLEAR, BN_CLICKED, [this] { OnClearCache(); });
    MapCommand(IDC_TEMP_CHANGE, BN_CLICKED, [this] { OnChangeFolder(); });
}

BOOL CTempFolderDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    const UDACCEL accels[] = {{0, 1}, {1, 10}, {2, 50}};
    if (CSpinButtonCtrl* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_TEMP_MAX_SPIN)) {
        // The same bounds are checked in DoDataExchange; change both together.
        spin->SetRange32(1, 2000);
        spin->SetAccel(3, accels);
    }
    if (CSpinButtonCtrl* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_TEMP_MIN_FREE_SPIN)) {
        spin->SetRange32(0, 1000);
        spin->SetAccel(3, accels);
    }
    // Reads the check box, so it has to follow the base class's initialisation.
    OnLimitSize();
    ShowFolderInfo();
    return result;
}

void CTempFolderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // The check box has no member of its own: it is derived from m_maxSpace, and an unchecked
        // box is stored as 0.
        int limited = m_maxSpace > 0;
        DDX_Check(pDX, IDC_TEMP_LIMIT, limited);
        DDX_Text(pDX, IDC_TEMP_MAX, m_maxSpace);
    } else {
        int limited = 0;
        DDX_Check(pDX, IDC_TEMP_LIMIT, limited);
        // When unchecked, the size field is neither read nor checked, so its content cannot stop
        // the store.
        if (limited) {
            DDX_Text(pDX, IDC_TEMP_MAX, m_maxSpace);
            DDV_MinMaxInt(pDX, m_maxSpace, 1, 2000);
        } else {
            m_maxSpace = 0;
        }
    }
    DDX_Text(pDX, IDC_TEMP_MIN_FREE, m_minFree);
    DDV_MinMaxInt(pDX, m_minFree, 0, 1000);
}

void CTempFolderDlg::OnLimitSize() {
    const CButton* check = GetDlgItemAs<CButton>(IDC_TEMP_LIMIT);
    const BOOL on = check && check->GetCheck() == BST_CHECKED;
    for (int id : {IDC_TEMP_MAX, IDC_TEMP_MAX_SPIN})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

void CTempFolderDlg::ShowFolderInfo() {
    if (QWidget* field = GetDlgItemWidget(IDC_TEMP_FOLDER)) {
        // Only the displayed text is shortened. The full path stays in m_folder and must not be
        // read back from the field.
        const QString shown = QFontMetrics(field->font()).elidedText(ToQString(m_folder), Qt::ElideMiddle, field->width());
        SetDlgItemText(IDC_TEMP_FOLDER, FromQString(shown).c_str());
    }
    std::int64_t usedKB = 0, freeKB = 0;
    const BOOL opened = WithRasterCacheOf(m_live, m_folder, [&](CRasterCache& cache) {
        usedKB = cache.GetTotalKB();
        freeKB = cache.GetFreeSpaceKB();
    });
    // On failure the used and free fields keep their former texts.
    if (!opened) {
        ReportCacheFailure();
        return;
    }
    // The cache counts in KB and the formatter takes bytes: 5 KB is passed as 5120.
    SetDlgItemText(IDC_TEMP_USED, FormatByteSize(std::uint64_t(usedKB) * 1024).c_str());
    SetDlgItemText(IDC_TEMP_FREE, FormatByteSize(std::uint64_t(freeKB) * 1024).c_str());
}

void CTempFolderDlg::OnClearCache() {
    // No is the default button, so a hasty Enter keeps the rasters.
    if (AfxMessageBox(IDS_CLEAR_RASTER_CACHE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    if (!ClearRasterFolder(m_live, m_folder)) {
        ReportCacheFailure();
        return;
    }
    ShowFolderInfo();
}

// The old folder keeps its rasters until the change is accepted with OK.
void CTempFolderDlg::OnChangeFolder() {
    CFolderDlg dlg(IDS_RASTER_FOLDER_PROMPT, nullptr);
    dlg.m_folder = m_folder;
    if (dlg.DoModal() != IDOK) return;
    // The empty callback makes this a pure test: a folder that cannot be opened as a raster cache
    // does not reach m_folder.
    if (!WithRasterCacheOf(m_live, dlg.m_folder, [](CRasterCache&) {})) {
        ReportCacheFailure();
        return;
    }
    m_folder = dlg.m_folder;
    ShowFolderInfo();
}
