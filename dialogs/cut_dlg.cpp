/*
 * Lets the user choose cut setting, colour and output options for a cut device, preview the cut
 * paths in a window of their own, and commit the choices with OK. A preview needs the device set
 * up early, so the first one saves the device's state and Cancel puts it back. When the preview
 * window closes by itself, its object moves from m_pPreview to m_pClosedPreview and is freed from
 * the event loop; ClosePreview ends both at once. After the device's own editors have run, the
 * lists are read again.
 */
#include "dialogs/cut_dlg.h"

#include "dialogs/cut_abort_box.h"
#include "dialogs/cut_device_entries.h"
#include "dialogs/cut_preview_wnd.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "output/cutter_plugin.h"
#include "output/path_plugin.h"
#include "output/sheet_cutting.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/progress.h"
#include "platform/base/res_chain.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/common/window_styles.h"
#include "resources/qvui7/cut_dlg_ids.h"

#include <QTimer>
#include <QWidget>

namespace {

constexpr DWORD kPreviewStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// A sheet length in 1/resolution inch as whole points.
int ToPoints(double length, double resolution) { return resolution > 0 ? int(length / resolution * 72) : 0; }

}  // namespace

CCutDlg::CCutDlg(CDeviceEnv* cutEnvironment, CCutDevice* cutDevice, CSheet* firstSheet, CWnd* pParentWnd,
                 int showFileOption)
    : CDialog(IDD_CUT, pParentWnd), m_pCutEnv(cutEnvironment), m_pCutDevice(cutDevice), m_pSheet(firstSheet),
      m_nShowFileOption(showFileOption) {
    MapCommand(IDC_CUT_EDIT_SETTING, BN_CLICKED, [this] { OnEditCutSetting(); });
    MapCommand(IDC_CUT_EDIT_COLOR, BN_CLICKED, [this] { OnEditCutColor(); });
    MapCommand(IDC_CUT_PREVIEW, BN_CLICKED, [this] { OnPreview(); });
    OnMessage(WM_CUT_PREVIEW_CLOSED, &CCutDlg::OnPreviewClosed);
}

CCutDlg::~CCutDlg() { ClosePreview(); }

BOOL CCutDlg::OnInitDialog() {
    if (m_pCutEnv) GetCutSettingsList(*m_pCutEnv, m_cutSettings, m_strCutSetting);
    if (m_pCutEnv) GetCutColorsList(*m_pCutEnv, m_cutColors, m_strCutColor);
    if (CWnd* fileOption = GetDlgItem(IDC_CUT_TO_FILE); fileOption && !m_nShowFileOption) fileOption->ShowWindow(SW_HIDE);
    if (m_pCutEnv) {
        m_nCutToFile = m_pCutEnv->GetInt(CutEnv_CutToFile);
        m_nUseInterpreter = m_pCutEnv->GetInt(CutEnv_UseInterpreter);
    }
    // Filled before the base call: its data exchange selects the current setting and colour by
    // exact text, which needs the entries to be there.
    FillCombo(IDC_CUT_SETTING, m_cutSettings);
    FillCombo(IDC_CUT_COLOR, m_cutColors);
    const BOOL result = CDialog::OnInitDialog();
    // Every button that talks to the cutter needs a cut device.
    for (int id : {IDC_CUT_EDIT_SETTING, IDC_CUT_EDIT_COLOR, IDC_CUT_PREVIEW})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(m_pCutDevice != nullptr);
    return result;
}

void CCutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBStringExact(pDX, IDC_CUT_SETTING, m_strCutSetting);
    DDX_CBStringExact(pDX, IDC_CUT_COLOR, m_strCutColor);
    DDX_Check(pDX, IDC_CUT_TO_FILE, m_nCutToFile);
    DDX_Check(pDX, IDC_CUT_USE_INTERPRETER, m_nUseInterpreter);
}

void CCutDlg::FillCombo(int id, const std::vector<CString>& items) {
    auto* combo = GetDlgItemAs<CComboBox>(id);
    if (!combo) return;
    combo->ResetContent();
    for (const CString& item : items) combo->AddString(item.c_str());
}

void CCutDlg::OnEditCutSetting() {
    // Reading the controls first keeps the user's other unsaved choices, which UpdateData(FALSE)
    // below would otherwise overwrite with old member values.
    if (!m_pCutDevice || !UpdateData(TRUE)) return;
    m_pCutDevice->EditCutSettings(GetSafeHwnd(), m_strCutSetting.c_str());
    // Also sets m_strCutSetting to the environment's current setting, so that one is selected
    // afterwards, not necessarily the one chosen before the edit.
    if (m_pCutEnv) GetCutSettingsList(*m_pCutEnv, m_cutSettings, m_strCutSetting);
    FillCombo(IDC_CUT_SETTING, m_cutSettings);
    UpdateData(FALSE);
}

void CCutDlg::OnEditCutColor() {
    if (!m_pCutDevice || !UpdateData(TRUE)) return;
    // Unlike the settings editor, this one reports a result; on FALSE the list and the selection
    // stay as they are.
    if (!m_pCutDevice->EditCutterOptions(GetSafeHwnd(), m_strCutColor.c_str())) return;
    if (m_pCutEnv) GetCutColorsList(*m_pCutEnv, m_cutColors, m_strCutColor);
    FillCombo(IDC_CUT_COLOR, m_cutColors);
    if (CWnd* combo = GetDlgItem(IDC_CUT_COLOR)) combo->Invalidate();
    UpdateData(FALSE);
}

// The callers check for a device first. SetCutSettings receives the cut colour, here as in
// OnCancel; the cut setting itself goes to the environment in OnOK. The extract mode is 2 with the
// interpreter and 1 without.
void CCutDlg::HandToDevice() {
    m_pCutDevice->SetCutSettings(m_strCutColor.c_str());
    m_pCutDevice->SetExtractMode(m_nUseInterpreter ? 2 : 1);
}

void CCutDlg::OnOK() {
    if (!m_pCutDevice) {
        AfxMessageBox(IDS_CUT_NO_DEVICE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(TRUE)) return;
    ClosePreview();
    HandToDevice();
    if (m_pCutEnv) {
        m_pCutEnv->PutInt(CutEnv_UseInterpreter, m_nUseInterpreter);
        m_pCutEnv->PutString(CutEnv_CutSettings, m_strCutSetting.c_str());
        m_pCutEnv->PutInt(CutEnv_CutToFile, m_nCutToFile);
    }
    EndDialog(IDOK);
}

void CCutDlg::OnCancel() {
    ClosePreview();
    // Set only by a preview; without one the device was never changed and needs no restoring.
    if (m_bHandedToDevice && m_pCutDevice) {
        m_pCutDevice->SetCutSettings(m_strDeviceColor.c_str());
        m_pCutDevice->SetExtractMode(m_nDeviceExtractMode);
        m_bHandedToDevice = false;
    }
    CDialog::OnCancel();
}

CCutPath* CCutDlg::BuildPreviewPath(CSheet& sheet, CProgress* progress, CCutDevice& device) {
    return BuildSheetCutPath(sheet, progress, device);
}

void CCutDlg::OnPreview() {
    if (!m_pCutDevice || !UpdateData(TRUE)) return;
    // Saved once, before the first hand-over. Saving again at a later preview would record this
    // dialog's own values as the device's, and Cancel would restore the wrong ones.
    if (!m_bHandedToDevice) {
        // The colour the device was given last is the stored one; the extract mode is the device's.
        if (m_pCutEnv) m_strDeviceColor = m_pCutEnv->GetString(CutEnv_CutColor);
        m_nDeviceExtractMode = m_pCutDevice->GetExtractMode();
        m_bHandedToDevice = true;
    }
    HandToDevice();
    // An open preview keeps its path; the device has the new values all the same.
    if (m_pPreview) return;

    int width = 0, height = 0;
    if (m_pSheet) {
        // A width of 3000 at a resolution of 300 gives 3000 / 300 * 72 = 720 points. The height
        // reaches to the bottom edge of the lowest image, not to the end of the sheet, and stays 0
        // on a sheet without images.
        width = ToPoints(m_pSheet->GetWidth(), m_pSheet->GetResolution());
        if (POSITION lowest = m_pSheet->GetLowest())
            height = ToPoints(m_pSheet->GetAt(lowest)->GetOuter().bottom, m_pSheet->GetResolution());
    }
    CCutPath* path = nullptr;
    bool aborted = false;
    if (m_pSheet) {
        CCutAbortBox box("");
        CProgress progress(&box, &CAbortBox::AbortProc);
        box.Create(nullptr);
        path = BuildPreviewPath(*m_pSheet, &progress, *m_pCutDevice);
        // The abort flag is static, shared by all abort boxes, so it is copied as soon as the
        // build returns.
        aborted = CAbortBox::bUserAbort;
        box.Destroy();
        // A path cut short must not pass for the sheet's whole path.
        if (aborted) ResetSheetCutPath(*m_pSheet);
    }
    // An abort, a failed build and a path without cuts all end here with the same message. The
    // values already handed to the device stay there until OK or Cancel.
    if (aborted || !path || path->HasNothingToCut()) {
        AfxMessageBox(IDS_CUT_NOTHING, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Held locally until the window exists: if Create fails, the object is freed, m_pPreview stays
    // null and the button stays enabled for another try.
    auto preview = std::make_unique<CCutPreviewWnd>();
    preview->SetContent(width, height, path);
    if (!preview->Create(LoadResString(IDS_CUT_PREVIEW_TITLE).c_str(), this, kPreviewStyle, WS_EX_DLGMODALFRAME)) return;
    preview->ShowWindow(SW_SHOW);
    m_pPreview = std::move(preview);
    if (CWnd* button = GetDlgItem(IDC_CUT_PREVIEW)) button->EnableWindow(FALSE);
}

LRESULT CCutDlg::OnPreviewClosed(WPARAM wParam, LPARAM lParam) {
    // Ignores messages from any window but the current preview. ClosePreview empties m_pPreview
    // before it destroys the window, so a closing message sent during that call also ends here.
    if (wParam != 1 || !m_pPreview || LPARAM(m_pPreview.get()) != lParam) return 0;
    // The window is still in its destruction: the object goes once that has returned.
    m_pClosedPreview = std::move(m_pPreview);
    // The dialog's widget is the timer's context, so the call is dropped if the widget goes first;
    // the destructor then frees the object through ClosePreview.
    if (QWidget* self = GetSafeHwnd()) QTimer::singleShot(0, self, [this] { m_pClosedPreview.reset(); });
    if (CWnd* button = GetDlgItem(IDC_CUT_PREVIEW)) button->EnableWindow(m_pCutDevice != nullptr);
    return 0;
}

void CCutDlg::ClosePreview() {
    // Moved out before the window is destroyed, so that OnPreviewClosed finds no preview and does
    // not take over an object this method is about to free.
    std::unique_ptr<CCutPreviewWnd> preview = std::move(m_pPreview);
    if (preview) preview->DestroyWindow();
    preview.reset();
    m_pClosedPreview.reset();
}

BOOL RunCutDialog(CDeviceEnv* cutEnvironment, CCutDevice* cutDevice, CSheet* firstSheet, CWnd* parent,
                  int showFileOption) {
    // The dialog lives on the stack, and its destructor closes any preview still open when this
    // returns.
    CCutDlg dlg(cutEnvironment, cutDevice, firstSheet, parent, showFileOption);
    return dlg.DoModal() == IDOK;
}
