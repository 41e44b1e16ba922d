// The tune preview list.
#include "dialogs/tune_preview_list_dlg.h"

#include "colormgmt/app_settings.h"
#include "dialogs/list_extent.h"
#include "dialogs/palette_layout.h"
#include "dialogs/preview_chain.h"
#include "dialogs/tune_preview_wnd.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/tool_bar_static.h"
#include "resources/qvui7/tune_previews_ids.h"

#include <cstdio>
#include <vector>

namespace {

// String 20538 with the number.
CString NumberedCaption(int number) {
    // Sixteen bytes hold any 32-bit int: at most 11 characters with the sign, plus the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    CString caption;
    AfxFormatString1(caption, IDS_TUNE_ADAPTED, digits);
    return caption;
}

}  // namespace

// The list box is the only store of the previews: an item's data holds the window pointer and its
// text the caption, so the item order is the order for updating, arranging and saving. Previews
// add and remove themselves through OnPreviewNotify while their windows come and go, so this
// dialog's window must exist before a preview is made.
CTunePreviewListDlg::CTunePreviewListDlg(CPreviewChain* chain)
    : CDialog(IDD_TUNE_PREVIEW_LIST), m_chain(chain), m_toolBar(std::make_unique<CToolBarStatic>(IDR_TUNE_PREVIEW_LIST)) {
    MapMessage(kNotifyMessage, [this](WPARAM code, LPARAM preview) { return OnPreviewNotify(code, preview); });
    MapCommand(ID_TUNE_NEW_PREVIEW, BN_CLICKED, [this] { NewPreview(this); });
    MapCommand(ID_TUNE_CLOSE_PREVIEW, BN_CLICKED, [this] { OnClosePreview(); });
    MapCommand(IDC_TUNE_LIST_SETTINGS, BN_CLICKED, [this] { OnOpenSettings(); });
    MapCommand(IDC_TUNE_LIST_SAVE, BN_CLICKED, [this] { SaveList(); });
    MapCommand(IDC_TUNE_LIST, LBN_DBLCLK, [this] { OnOpenSettings(); });
    MapCommand(IDC_TUNE_LIST, LBN_SELCHANGE, [this] { UpdateButtons(); });
}

CTunePreviewListDlg::~CTunePreviewListDlg() = default;

BOOL CTunePreviewListDlg::Create(CWnd* parent) {
    if (CDialog::Create(IDD_TUNE_PREVIEW_LIST, parent)) return TRUE;
    PostNcDestroy();
    return FALSE;
}

void CTunePreviewListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TUNE_LIST_TOOLBAR, *m_toolBar);
}

BOOL CTunePreviewListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Nothing is selected yet, so the settings button and the close tool start disabled.
    UpdateButtons();
    return TRUE;
}

CListBox* CTunePreviewListDlg::List() const { return GetDlgItemAs<CListBox>(IDC_TUNE_LIST); }

int CTunePreviewListDlg::GetPreviewCount() const {
    const CListBox* list = List();
    return list ? list->GetCount() : 0;
}

CTunePreviewWnd* CTunePreviewListDlg::GetPreview(int index) const {
    const CListBox* list = List();
    // The range test lets callers pass -1, which is what GetCurSel gives without a selection and
    // what GetPreviewCount() - 1 gives for an empty list; both yield null.
    if (!list || index < 0 || index >= list->GetCount()) return nullptr;
    return reinterpret_cast<CTunePreviewWnd*>(list->GetItemData(index));
}

int CTunePreviewListDlg::IndexOf(const CTunePreviewWnd* preview) const {
    // Compares pointers, so two previews with the same caption are still told apart.
    for (int i = 0; i < GetPreviewCount(); ++i)
        if (GetPreview(i) == preview) return i;
    return -1;
}

CTunePreviewWnd* CTunePreviewListDlg::MakePreview(CTunePreviewWnd* preview) {
    // A preview that cannot be made deletes itself.
    return preview->CreatePreview(this) ? preview : nullptr;
}

CTunePreviewWnd* CTunePreviewListDlg::NewNumberedPreview() {
    auto* preview = new CTunePreviewWnd(m_chain, kNotifyMessage, 1);
    // A number is used up even when the window cannot be made. After three stored lines the
    // counter stands at 4, so the next new preview is number 4; without stored lines the default
    // adapted preview takes 1.
    preview->SetCaptionText(NumberedCaption(m_nextNumber++));
    return MakePreview(preview);
}

void CTunePreviewListDlg::LoadPreviews(const CRect& around) {
    CUserSettingsMgr* user = GetAppSettings().GetUserSettings();
    // A list the user saved is read alone: lines the installation presets in the main file would
    // otherwise come back after it.
    CIniFile userOnly(user ? user->GetFileName().c_str() : "");
    // Three cases: the user's own file has the section and is read alone; it has not, and the
    // settings manager is asked; there is no manager, the pointer is null and the loop never
    // starts.
    const CIniFile* settings = user && userOnly.HasSection(IniTunePreviewList) ? &userOnly : user;
    bool any = false;
    for (int index = 1; settings; ++index) {
        const CString line = settings->GetIndexedEntry(IniTunePreview, index);
        // Keys run from 1 without gaps, as SaveList writes them, so an entry after a gap is not
        // read.
        if (line.IsEmpty()) break;
        // Set before the window is made: a stored line counts even if its preview fails, and the
        // default pair is made only when no line was found.
        any = true;
        MakePreview(new CTunePreviewWnd(m_chain, kNotifyMessage, line.c_str()));
        ++m_nextNumber;
    }
    if (!any) {
        auto* original = new CTunePreviewWnd(m_chain, kNotifyMessage, 0);
        original->SetCaptionText(LoadResString(IDS_TUNE_ORIGINAL));
        MakePreview(original);
        NewNumberedPreview();
    }
    // The windows are created without the visible style, so they can be tiled before they appear.
    // Showing them without activation leaves the focus where it was.
    ArrangePreviews(around);
    ShowPreviews(SW_SHOWNOACTIVATE);
}

void CTunePreviewListDlg::NewPreview(CWnd* insertAfter) {
    CPoint topLeft(0, 0);
    // The last preview is looked up before the new one is made, because creation adds the new one
    // to the list. With a caption height of 23 and the last window at (100, 80), the new one goes
    // to (123, 103); with an empty list it goes to (23, 23).
    if (CTunePreviewWnd* last = GetPreview(GetPreviewCount() - 1)) {
        CRect rect;
        last->GetWindowRect(&rect);
        topLeft = rect.TopLeft();
    }
    const int step = ::GetSystemMetrics(SM_CYCAPTION);
    CTunePreviewWnd* preview = NewNumberedPreview();
    if (!preview) return;
    // The window manager keeps the stacking order: behind insertAfter is not ours to set.
    (void)insertAfter;
    preview->MoveFrameTo(topLeft + CSize(step, step));
    preview->ShowWindow(SW_SHOWNOACTIVATE);
    preview->Update();
}

void CTunePreviewListDlg::RefreshAll() {
    // The chain comes first, since each Update builds its transform from the chain's profiles.
    // Unadapted previews with no pending change return from Update at once and keep their image.
    if (m_chain) m_chain->Rebuild();
    // Updating may change an item's text, never the list's members.
    for (int i = 0; i < GetPreviewCount(); ++i)
        if (CTunePreviewWnd* preview = GetPreview(i)) preview->Update();
}

void CTunePreviewListDlg::ShowAt(int x, int y) {
    if (IsWindowVisible()) {
        BringWindowToTop();
        return;
    }
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(x - rect.left, y - rect.top);
    const CRect work = AfxGetMetrics().WorkArea();
    // Back into the work area: the right and bottom edges first, then the left and top ones.
    if (rect.right > work.right) rect.OffsetRect(work.right - rect.right, 0);
    if (rect.bottom > work.bottom) rect.OffsetRect(0, work.bottom - rect.bottom);
    // These two tests come last so that the left and top edges win when the window is larger than
    // the work area. For a work area from 0 to 800 and a window from 0 to 900, the right edge test
    // moves it to -100 and this one back to 0.
    if (rect.left < work.left) rect.OffsetRect(work.left - rect.left, 0);
    if (rect.top < work.top) rect.OffsetRect(0, work.top - rect.top);
    SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
}

void CTunePreviewListDlg::ArrangePreviews(const CRect& around) {
    std::vector<CPaletteTile> tiles;
    for (int i = 0; i < GetPreviewCount(); ++i) {
        CPaletteTile tile;
        tile.wnd = GetPreview(i);
        if (tile.wnd) tiles.push_back(tile);
    }
    TilePaletteWindows(around, tiles.data(), int(tiles.size()));
}

void CTunePreviewListDlg::ShowPreviews(int showCommand) {
    for (int i = 0; i < GetPreviewCount(); ++i)
        if (CTunePreviewWnd* preview = GetPreview(i)) preview->ShowWindow(showCommand);
}

void CTunePreviewListDlg::SaveList() {
    if (AfxMessageBox(IDS_TUNE_SAVE_LIST, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CUserSettingsMgr* user = GetAppSettings().GetUserSettings();
    if (!user) return;
    // The lines are formatted before the settings are opened for change, so the callback only
    // writes text.
    std::vector<CString> lines;
    for (int i = 0; i < GetPreviewCount(); ++i)
        if (CTunePreviewWnd* preview = GetPreview(i)) lines.push_back(preview->FormatIniLine());
    // One write: the old section goes with every stale line, the list comes in its place.
    user->Update([&](CIniDocument& document) {
        // With five stored lines and three listed previews, keys 4 and 5 would otherwise stay, and
        // LoadPreviews would read on into them.
        document.DeleteSection(IniTunePreviewList);
        for (size_t i = 0; i < lines.size(); ++i)
            document.Put(IniTunePreview.section, IndexedKey(IniTunePreview.key, int(i) + 1), lines[i].c_str());
    });
}

LRESULT CTunePreviewListDlg::OnPreviewNotify(WPARAM code, LPARAM lParam) {
    auto* preview = reinterpret_cast<CTunePreviewWnd*>(lParam);
    CListBox* list = List();
    if (!list || !preview) return 0;
    // The index is -1 for a preview that is not listed: a repeated code 0 adds no second item, and
    // codes 1 and 2 from an unlisted preview change nothing.
    const int index = IndexOf(preview);
    switch (code) {
    case 0:
        if (index < 0) {
            const int added = list->AddString(preview->GetCaption().c_str());
            list->SetItemData(added, DWORD_PTR(preview));
            list->SetCurSel(added);
            AutoSetHorizontalExtent(*list);
        }
        break;
    case 1:
        if (index >= 0) list->DeleteString(index);
        break;
    case 2:
        if (index >= 0) {
            // The text is changed by deleting the item and inserting it again at the same index.
            // That loses its data and possibly the selection, so the selection is noted first and
            // both are put back.
            const int selected = list->GetCurSel();
            list->DeleteString(index);
            list->InsertString(index, preview->GetCaption().c_str());
            list->SetItemData(index, DWORD_PTR(preview));
            list->SetCurSel(selected);
        }
        break;
    default: break;
    }
    UpdateButtons();
    return 0;
}

void CTunePreviewListDlg::UpdateButtons() {
    const CListBox* list = List();
    const bool selected = list && list->GetCurSel() >= 0;
    if (CWnd* settings = GetDlgItem(IDC_TUNE_LIST_SETTINGS)) settings->EnableWindow(selected);
    const int index = m_toolBar->CommandToIndex(ID_TUNE_CLOSE_PREVIEW);
    if (index < 0) return;
    const UINT style = m_toolBar->GetButtonStyle(index);
    // Only the disabled bit changes; the button's other style bits are kept.
    m_toolBar->SetButtonStyle(index, selected ? style & ~TBBS_STATIC_DISABLED : style | TBBS_STATIC_DISABLED);
}

void CTunePreviewListDlg::OnClosePreview() {
    const CListBox* list = List();
    // The list is not edited here: the preview sends code 1 from its OnDestroy, and
    // OnPreviewNotify removes the item.
    if (CTunePreviewWnd* preview = list ? GetPreview(list->GetCurSel()) : nullptr) preview->DestroyWindow();
}

void CTunePreviewListDlg::OnOpenSettings() {
    const CListBox* list = List();
    if (CTunePreviewWnd* preview = list ? GetPreview(list->GetCurSel()) : nullptr) preview->OpenSettings(this);
}

// OK and Cancel only hide the window. The list and its previews live on, and ShowAt brings the
// same window back.
void CTunePreviewListDlg::OnOK() { ShowWindow(SW_HIDE); }
void CTunePreviewListDlg::OnCancel() { ShowWindow(SW_HIDE); }

void CTunePreviewListDlg::OnDestroy() {
    // Each preview takes its item out as its window goes.
    while (CTunePreviewWnd* preview = GetPreview(0)) {
        // Index 0 is taken each time because the items move up. If the count has not dropped after
        // the window was destroyed, the item is deleted by hand, otherwise the loop would never
        // end. This runs before the base call, while the list box still exists.
        const int before = GetPreviewCount();
        preview->DestroyWindow();
        if (GetPreviewCount() == before) List()->DeleteString(0);
    }
    CDialog::OnDestroy();
}

void CTunePreviewListDlg::PostNcDestroy() {
    m_deleteLater.Schedule(this);
}
