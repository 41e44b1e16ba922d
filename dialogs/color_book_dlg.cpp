/*
 * Runs the colour book settings as a dialog over a caller's values and keeps a live page count
 * while the user edits. RunColorBookDlg copies the values into the members, and only an OK copies
 * them back. Changes to the hue and page controls go through UpdateControls, which reads the
 * controls without prompts, enables what applies and counts again; OK goes through the data
 * exchange, which validates. Patch dialogs opened from here may outlive this one, so OnDestroy
 * hands their windows back to the main window.
 */
#include "dialogs/color_book_dlg.h"

#include "colormgmt/app_settings.h"
#include "dialogs/grid_patch_dlg.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/ini_entries.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/color_book_ids.h"

#include <QWindow>

#include <algorithm>

namespace {

constexpr int kMaxHue = 359;
constexpr int kMaxLines = 25;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// The edit's number when it is one within the range; the value is left alone otherwise.
bool ReadInt(const CWnd& dlg, int id, int low, int high, int& value) {
    CString text;
    dlg.GetDlgItemText(id, text);
    long long v = 0;
    // Compared as long long before the cast, so a number such as 4294967300 is refused and cannot
    // wrap round to 4.
    if (!ParseDdxInt(text, v) || v < low || v > high) return false;
    value = int(v);
    return true;
}

// Null for a null window, for one without a widget, and while its top-level widget has no native
// window yet.
QWindow* WindowOf(CWnd* wnd) {
    QWidget* widget = wnd ? wnd->GetSafeHwnd() : nullptr;
    return widget ? widget->window()->windowHandle() : nullptr;
}

}  // namespace

int ColorBookPageCount(int grayPage, int huePages, int rangeMode, int firstHue, int lastHue, int hueStep) {
    const int gray = grayPage ? 1 : 0;
    // Decided before the range checks: without hue pages a bad step or hue cannot turn the count
    // into -1.
    if (!huePages) return gray;
    if (rangeMode != 1) firstHue = 0, lastHue = kMaxHue;
    if (!InRange(hueStep, 1, kMaxHue) || !InRange(firstHue, 0, kMaxHue) || !InRange(lastHue, 0, kMaxHue)) return -1;
    if (lastHue < firstHue) return gray;
    // Both ends count: 0 to 359 in steps of 15 gives 359 / 15 = 23, plus 1, so 24 hue pages and 25
    // with the grey page. A step larger than the range still leaves the page of the first hue.
    return gray + (lastHue - firstHue) / hueStep + 1;
}

CColorBookDlg::CColorBookDlg(CWnd* parent) : CDialog(IDD_COLOR_BOOK, parent) {
    // The grid size and the profile check box have no handler, as neither affects the page count
    // or which controls are enabled; their values are picked up by the next read.
    MapCommand(IDC_BOOK_ALL_HUES, BN_CLICKED, [this] { UpdateControls(); });
    MapCommand(IDC_BOOK_HUE_RANGE, BN_CLICKED, [this] { UpdateControls(); });
    MapCommand(IDC_BOOK_GRAY_PAGE, BN_CLICKED, [this] { UpdateControls(); });
    MapCommand(IDC_BOOK_HUE_PAGES, BN_CLICKED, [this] { UpdateControls(); });
    MapCommand(IDC_BOOK_FIRST_HUE, EN_CHANGE, [this] { UpdateControls(); });
    MapCommand(IDC_BOOK_LAST_HUE, EN_CHANGE, [this] { UpdateControls(); });
    MapCommand(IDC_BOOK_HUE_STEP, EN_CHANGE, [this] { UpdateControls(); });
    MapCommand(IDC_BOOK_SHOW_PATCH, BN_CLICKED, [this] { OnShowPatch(); });
}

void CColorBookDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BOOK_GRAY_PAGE, m_grayPage);
    DDX_Check(pDX, IDC_BOOK_HUE_PAGES, m_huePages);
    DDX_Text(pDX, IDC_BOOK_PAGE_COUNT, m_pageCount);
    DDX_Text(pDX, IDC_BOOK_FIRST_HUE, m_firstHue);
    DDV_MinMaxInt(pDX, m_firstHue, 0, kMaxHue);
    DDX_Text(pDX, IDC_BOOK_LAST_HUE, m_lastHue);
    DDV_MinMaxInt(pDX, m_lastHue, 0, kMaxHue);
    DDX_Text(pDX, IDC_BOOK_HUE_STEP, m_hueStep);
    DDV_MinMaxInt(pDX, m_hueStep, 1, kMaxHue);
    DDX_Radio(pDX, IDC_BOOK_ALL_HUES, m_rangeMode);
    DDX_Text(pDX, IDC_BOOK_LINES, m_lines);
    DDV_MinMaxInt(pDX, m_lines, 1, kMaxLines);
    DDX_Text(pDX, IDC_BOOK_PROFILE_NAME, m_profileName);
    DDX_Check(pDX, IDC_BOOK_USE_PROFILE, m_useProfile);
}

BOOL CColorBookDlg::OnInitDialog() {
    // The stored grid size and hue step replace those RunColorBookDlg put in the members, so the
    // caller's two values show only when there are no user settings. They are loaded before the
    // base call, which fills the controls from the members.
    if (CUserSettingsMgr* user = GetAppSettings().GetUserSettings()) {
        m_lines = user->GetInt(US_Colorbook_Lines);
        m_hueStep = user->GetInt(US_Colorbook_Increment);
    }
    CDialog::OnInitDialog();
    // Filling the controls notifies as typing does; the members are read only once all are filled.
    m_ready = true;
    UpdateControls();
    return TRUE;
}

BOOL CColorBookDlg::ReadSilently() {
    m_grayPage = IsDlgButtonChecked(IDC_BOOK_GRAY_PAGE) ? 1 : 0;
    m_huePages = IsDlgButtonChecked(IDC_BOOK_HUE_PAGES) ? 1 : 0;
    m_rangeMode = IsDlgButtonChecked(IDC_BOOK_HUE_RANGE) ? 1 : 0;
    m_useProfile = IsDlgButtonChecked(IDC_BOOK_USE_PROFILE) ? 1 : 0;
    // The result is dropped on purpose: the page count does not depend on the grid size, and a bad
    // entry just leaves m_lines at its last valid value.
    ReadInt(*this, IDC_BOOK_LINES, 1, kMaxLines, m_lines);
    bool valid = ReadInt(*this, IDC_BOOK_HUE_STEP, 1, kMaxHue, m_hueStep);
    if (m_rangeMode == 1) {
        // The read stands left of && so that it runs even after an earlier field failed; each
        // valid field reaches its member whatever the others hold.
        valid = ReadInt(*this, IDC_BOOK_FIRST_HUE, 0, kMaxHue, m_firstHue) && valid;
        valid = ReadInt(*this, IDC_BOOK_LAST_HUE, 0, kMaxHue, m_lastHue) && valid;
    }
    return valid;
}

void CColorBookDlg::UpdateControls() {
    if (!m_ready || !GetSafeHwnd()) return;
    // While the operator types, a value out of range only blanks the count: the prompts come at OK.
    const BOOL valid = ReadSilently();
    const BOOL hues = m_huePages != 0;
    for (int id : {IDC_BOOK_ALL_HUES, IDC_BOOK_HUE_RANGE, IDC_BOOK_HUE_STEP, IDC_BOOK_USE_PROFILE})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(hues);
    for (int id : {IDC_BOOK_FIRST_HUE, IDC_BOOK_LAST_HUE})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(hues && m_rangeMode == 1);
    // With an emptied step field and hue pages on, the count is -1 and the field goes blank; with
    // hue pages off the step is irrelevant and the count is 1 or 0.
    const int count = valid || !hues ? ColorBookPageCount(m_grayPage, m_huePages, m_rangeMode, m_firstHue, m_lastHue, m_hueStep) : -1;
    m_pageCount = count < 0 ? CString() : CString(std::to_string(count));
    SetDlgItemText(IDC_BOOK_PAGE_COUNT, m_pageCount.c_str());
}

void CColorBookDlg::OnShowPatch() {
    // The result is not needed: for a field that is invalid just now, the patch gets the last
    // valid value.
    ReadSilently();
    // Owned by the main window: a patch dialog stays when this dialog closes.
    CWnd* owner = AfxGetMainWnd();
    auto* patch = new CGridPatchDlg(m_lines, m_lines, m_hueStep, owner);
    if (!patch->Create(IDD_GRID_PATCH, owner)) return;  // it has deleted itself
    QWidget* window = patch->GetSafeHwnd();
    // While this dialog is modal it would block a window of the main window's: it lends its own window.
    if (IsModal() && window && window->windowHandle()) window->windowHandle()->setTransientParent(WindowOf(this));
    // The QPointer turns null when the patch's widget is destroyed, so a patch the user has closed
    // is skipped in OnDestroy.
    m_patches.emplace_back(window);
}

void CColorBookDlg::OnOK() {
    // Stored only when every value is valid.
    if (!UpdateData(TRUE)) return;
    // Just these two values persist between runs; the other choices go back through the caller's
    // values alone.
    if (CUserSettingsMgr* user = GetAppSettings().GetUserSettings()) {
        user->PutInt(US_Colorbook_Lines, m_lines);
        user->PutInt(US_Colorbook_Increment, m_hueStep);
    }
    EndDialog(IDOK);
}

void CColorBookDlg::OnDestroy() {
    // Runs before the base call, while this dialog's window still exists, so that no open patch
    // keeps it as its transient parent.
    QWindow* owner = WindowOf(AfxGetMainWnd());
    for (const QPointer<QWidget>& patch : m_patches)
        if (patch && patch->windowHandle()) patch->windowHandle()->setTransientParent(owner);
    m_patches.clear();
    CDialog::OnDestroy();
}

BOOL RunColorBookDlg(CColorBookValues& values) {
    CColorBookDlg dlg;
    dlg.m_grayPage = values.grayPage ? 1 : 0;
    dlg.m_huePages = values.huePages ? 1 : 0;
    dlg.m_profileName = values.printerProfileName;
    dlg.m_firstHue = values.firstHue;
    dlg.m_lastHue = values.lastHue;
    dlg.m_hueStep = values.hueStep;
    dlg.m_rangeMode = values.hueChoice;
    dlg.m_lines = values.lines;
    dlg.m_useProfile = values.usePrinterProfile ? 1 : 0;
    // On cancel the caller's values stay untouched, including those edited in the dialog.
    if (dlg.DoModal() != IDOK) return FALSE;
    values.grayPage = dlg.m_grayPage ? TRUE : FALSE;
    values.huePages = dlg.m_huePages ? TRUE : FALSE;
    values.firstHue = dlg.m_firstHue;
    values.lastHue = dlg.m_lastHue;
    values.hueStep = dlg.m_hueStep;
    values.hueChoice = dlg.m_rangeMode;
    values.lines = dlg.m_lines;
    values.usePrinterProfile = dlg.m_useProfile ? TRUE : FALSE;
    return TRUE;
}
