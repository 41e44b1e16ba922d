/*
 * Runs the panel beside the file list: a preview, its on/off switch and a list of favourite
 * folders. The dialog reports changes through OnFolderChange and OnFileNameChange, which store
 * them in m_folder and m_file. The preview holds no path of its own but asks the panel for it
 * while painting, so a change needs just an Invalidate to show. In the other direction, picking a
 * favourite moves the dialog by GoToFolder.
 */
#include "app/import_panel.h"

#include "app/snapshot.h"
#include "app/snapshot_update_hook.h"
#include "colormgmt/app_settings.h"
#include "dialogs/shell_notify.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/res_format.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"
#include "resources/qvui7/import_dlg_ids.h"

#include <QFontMetrics>

namespace orva {

namespace {

// Shared by all panels and kept after one closes, so the next panel opens with the switch as it
// was left.
BOOL g_previewOn = TRUE;

// The inset of the text shown without a snapshot.
constexpr int kTextInset = 6;

const CIniFile& UserSettings() {
    if (CUserSettingsMgr* user = GetAppSettings().GetUserSettings()) return *user;
    return IniFile;
}

// A folder without trailing separators, the root excepted.
CString WithoutTrailingSeparator(CString folder) {
    while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\")) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

}  // namespace

// With several files allowed, the first quoted name counts: "a.tif" "b.tif" gives a.tif. Otherwise
// the text is taken as one path and its folder is dropped.
CString CurrentFileOfName(const CString& text, bool multiple) {
    const int open = text.Find('"');
    if (multiple && open >= 0) {
        const int close = text.Find('"', open + 1);
        // A missing closing quote, as while a name is being typed, takes the rest of the text.
        // With quotes at 0 and 6, the 5 characters from 1 on are taken.
        return close < 0 ? text.Mid(open + 1) : text.Mid(open + 1, close - open - 1);
    }
    return SplitFileName(text.c_str());
}

CString ImportSizeText(std::int64_t size) {
    CString text;
    // Rounds up to whole units: 1024 bytes give 1 K and 1025 give 2 K. A size of 0 also gives 1 K,
    // since -1 / 1024 truncates to 0.
    text.Format("%lld K", static_cast<long long>((size - 1) / 1024 + 1));
    return text;
}

void CImportPreview::RegisterClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterControlClass(IMPORT_PREVIEW_CLASS, [](const CDlgItemTemplate& item, QWidget* parent) {
        // CS_DBLCLKS is what lets the window receive the double click handled in OnLButtonDblClk.
        auto* area = new CWndHost(parent, item.style, CS_DBLCLKS, COLOR_BTNSHADOW + 1);
        // The template's title becomes the window text, which DrawNameText later uses as its
        // format.
        if (item.title.IsName()) SetWidgetText(area, ToQString(item.title.ToString()));
        return static_cast<QWidget*>(area);
    });
}

void CImportPreview::OnPaint() {
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    // Filled before any early return, so a preview that is switched off or has no file shows as a
    // plain area.
    dc.FillSolidRect(&area, GetSysColor(COLOR_BTNSHADOW));
    if (!CImportPanel::GetPreviewSwitch()) return;
    const CString path = m_panel.GetPreviewPath();
    if (path.IsEmpty()) return;
    // Built anew at each paint, so a snapshot updated meanwhile appears after a mere repaint.
    const CSnapshot snapshot(path);
    if (!snapshot.IsEmpty()) snapshot.DrawSlide(&dc, area);
    else DrawNameText(dc, area);
}

// The area's own text with the file name, word-wrapped and centred both ways inside the inset.
void CImportPreview::DrawNameText(CDC& dc, const CRect& area) const {
    const CString text = AfxFormatStrings(GetWindowText(), {m_panel.GetCurrentFile()});
    CRect box = area;
    box.DeflateRect(kTextInset, kTextInset);
    dc.SelectStockObject(ANSI_VAR_FONT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    // DT_CALCRECT draws nothing and resizes the rectangle it is given, hence the copy. Measuring
    // is needed because DrawText centres vertically for single lines only.
    CRect measured = box;
    dc.DrawText(text, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    const int top = box.top + (box.Height() - measured.Height()) / 2;
    // In a box 100 high, text of 40 starts 30 lower. Text of 140 would give -20, so it stays at
    // the top and its beginning remains visible.
    if (top > box.top) box.top = top;
    dc.DrawText(text, &box, DT_WORDBREAK | DT_CENTER);
}

void CImportPreview::OnLButtonDblClk(UINT, CPoint) {
    const CString path = m_panel.GetPreviewPath();
    if (!path.IsEmpty()) StartSnapshotUpdate(path);
}

CImportPanel::CImportPanel(bool multiple) : CDialog(IDD_IMPORT_PANEL), m_multiple(multiple) {
    // The control class has to be known before CreatePanel builds the template that uses it.
    CImportPreview::RegisterClass();
    MapCommand(IDC_IMPORT_PREVIEW_ON, BN_CLICKED, [this] { OnPreviewSwitch(); });
    MapCommand(IDC_IMPORT_FAVOURITES, CBN_SELCHANGE, [this] { OnFavourite(); });
    MapMessage(WM_SHELL_NOTIFY, [this](WPARAM code, LPARAM) -> LRESULT {
        // The thumbnail notification causes a repaint; other codes are ignored.
        if (code == SHELL_NOTIFY_THUMBNAIL) UpdateSizeText();
        return 0;
    });
}

BOOL CImportPanel::GetPreviewSwitch() { return g_previewOn; }
void CImportPanel::SetPreviewSwitch(BOOL on) { g_previewOn = on ? TRUE : FALSE; }

CWnd* CImportPanel::CreatePanel(QWidget* parent) {
    auto* widget = new QWidget(parent);
    if (!BuildFromTemplate(widget)) {
        // Nothing is attached yet on this path, so the widget is deleted here.
        delete widget;
        return nullptr;
    }
    // Comes before OnInitDialog, which looks up its controls in the attached window. That call is
    // made by hand because the panel is not started by DoModal.
    Attach(widget);
    OnInitDialog();
    return this;
}

BOOL CImportPanel::OnInitDialog() {
    CDialog::OnInitDialog();
    m_preview.SubclassDlgItem(IDC_IMPORT_PREVIEW, this);
    FillFavourites();
    CheckDlgButton(IDC_IMPORT_PREVIEW_ON, g_previewOn ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CImportPanel::FillFavourites() {
    auto* combo = GetDlgItemAs<CComboBox>(IDC_IMPORT_FAVOURITES);
    if (!combo) return;
    combo->ResetContent();
    const QFontMetrics metrics(combo->GetSafeHwnd()->font());
    int widest = 0;
    for (int i = 1;; ++i) {
        // Reads the same numbered entries as the image locator, likewise ending at the first empty
        // one.
        const CString folder = UserSettings().GetIndexedEntry(IniImageFolder, i);
        if (folder.IsEmpty()) break;
        combo->AddString(folder.c_str());
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(folder)));
    }
    // The list is as wide as its widest entry, with room for the scroll bar.
    combo->SetDroppedWidth(widest + 2 * metrics.averageCharWidth() + 16);
}

CString CImportPanel::GetPreviewPath() const {
    return m_file.IsEmpty() ? CString() : BuildFileName(m_folder.c_str(), m_file.c_str());
}

void CImportPanel::OnFolderChange(const CString& folder) {
    m_folder = folder;
    UpdateSizeText();
    SelectFavourite();
}

void CImportPanel::OnFileNameChange(const CString& text) {
    m_file = CurrentFileOfName(text, m_multiple);
    UpdateSizeText();
}

void CImportPanel::SelectFavourite() {
    // The folder may be reported while the panel has no window; then m_folder alone is updated.
    auto* combo = IsWindow() ? GetDlgItemAs<CComboBox>(IDC_IMPORT_FAVOURITES) : nullptr;
    if (!combo) return;
    // Both sides lose their trailing separators, so a stored /jobs/ matches the folder /jobs.
    const CString current = WithoutTrailingSeparator(m_folder);
    int found = -1;
    for (int i = 0; i < combo->GetCount() && found < 0; ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (WithoutTrailingSeparator(entry) == current) found = i;
    }
    // Without a match, -1 clears the selection, so the list does not show a folder that the dialog
    // has left.
    combo->SetCurSel(found);
}

// The file dialog shows no size of its own here: only the preview follows the change.
void CImportPanel::UpdateSizeText() {
    // No erase is requested because OnPaint fills the whole area itself. With the preview off the
    // area is blank and does not depend on the file.
    if (g_previewOn && m_preview.IsWindow()) m_preview.Invalidate(FALSE);
}

void CImportPanel::OnPreviewSwitch() {
    g_previewOn = IsDlgButtonChecked(IDC_IMPORT_PREVIEW_ON) == BST_CHECKED;
    // Repaints in both directions: UpdateSizeText does nothing once the switch is off, so the old
    // picture would otherwise stay.
    if (m_preview.IsWindow()) m_preview.Invalidate(TRUE);
    UpdateSizeText();
}

void CImportPanel::OnFavourite() {
    auto* combo = GetDlgItemAs<CComboBox>(IDC_IMPORT_FAVOURITES);
    const int index = combo ? combo->GetCurSel() : -1;
    // Covers both a missing combo box and an empty selection.
    if (index < 0) return;
    CString folder;
    combo->GetLBText(index, folder);
    if (!folder.IsEmpty()) GoToFolder(folder);
}

}  // namespace orva
