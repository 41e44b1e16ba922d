/*
 * Gathers a set of charts, then turns the same window into the progress display. A set comes from
 * a history text or from CGridPickDlg and lives in the list box, each row carrying its catalogue
 * index as item data. OnOK freezes the rows into m_chosen, saves their names to the history and
 * swaps the edit controls for the print controls. m_bPrinting marks that switch and changes what
 * OK, Cancel and the progress bar lookup do.
 */
#include "dialogs/grid_set_box.h"

#include "colormgmt/app_settings.h"
#include "dialogs/grid_catalog.h"
#include "dialogs/grid_pick_dlg.h"
#include "dialogs/list_tips.h"
#include "platform/base/ini_entries.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/color_grid_ids.h"

#include <QListWidget>

#include <string>

namespace {

constexpr int kHistorySize = 8;
constexpr int kEditControls[] = {IDC_GRID_SET_PROMPT,   IDC_GRID_SET_LAYOUT_PROMPT, IDC_GRID_LIST,
                                 IDC_GRID_SET_EDIT,     IDC_GRID_SET_HISTORY,       IDC_GRID_SET_LAYOUT_GROUP,
                                 IDC_GRID_LAYOUT_PLAIN, IDC_GRID_LAYOUT_STRIP,      IDC_GRID_LAYOUT_PAIRS};
constexpr int kPrintControls[] = {IDC_GRID_SET_PRINTING, IDC_GRID_SET_PROGRESS};

}  // namespace

CGridSetBox::CGridSetBox(const CGridCatalog& catalog)
    : m_catalog(catalog), m_history(catalog.GetSettings().GetUserSettings(), IniGridSet, kHistorySize) {
    m_nLayout = InitialLayout(catalog.GetSettings().GetColorimeterId());
}

// The tips are built on the list, so they go before m_list lets go of its control.
CGridSetBox::~CGridSetBox() {
    m_tips.reset();
    if (m_list.GetSafeHwnd()) m_list.Detach();
}

int CGridSetBox::LayoutMode(int choice) { return choice == 1 ? 3 : choice == 2 ? 2 : 0; }

// Gives a radio button position, not a catalogue mode: 1002 starts on choice 1, which LayoutMode
// turns into 3, and 41 on choice 2, which stays 2.
int CGridSetBox::InitialLayout(int colorimeterId) { return colorimeterId == 1002 ? 1 : colorimeterId == 41 ? 2 : 0; }

BOOL CGridSetBox::Create(CWnd* parent) { return CAbortBoxDlg::Create(parent, IDD_GRID_SET); }

// Null until OnInitDialog has attached m_list to the dialog's control.
CListBox* CGridSetBox::List() const { return m_list.GetSafeHwnd() ? const_cast<CTipListBox*>(&m_list) : nullptr; }

BOOL CGridSetBox::OnInitDialog() {
    CAbortBoxDlg::OnInitDialog();
    m_list.SubclassDlgItem(IDC_GRID_LIST, this);
    MapMessage(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (!header || header->code != TTN_NEEDTEXT) return 0;
        return OnToolTipText(reinterpret_cast<TOOLTIPTEXT*>(header));
    });
    // The history must be loaded before its first item can fill the list.
    m_history.Load();
    FillFromHistory(0);
    for (int id : kPrintControls)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    return TRUE;
}

void CGridSetBox::DoDataExchange(CDataExchange* pDX) {
    CAbortBoxDlg::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_GRID_LAYOUT_PLAIN, m_nLayout);
}

void CGridSetBox::AddItem(int index) {
    CListBox* list = List();
    const int at = list->AddString(m_catalog.GetShortName(index).c_str());
    list->SetItemData(at, DWORD_PTR(index));
}

void CGridSetBox::FillFromHistory(int item) {
    CListBox* list = List();
    if (!list) return;
    list->ResetContent();
    const std::string text = m_history.GetItem(item).c_str();
    // Splits the text at "\r\n": "A1\r\nB2" gives A1 from position 0, then B2 from position 4.
    // Empty names and names the catalogue no longer knows are left out, so the list can be shorter
    // than the stored set.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(start, end - start);
        if (const int index = m_catalog.FindByShortName(name.c_str()); !name.empty() && index >= 0) AddItem(index);
        start = end + 2;
    }
    RebuildTips();
}

void CGridSetBox::RebuildTips() {
    // The old tips are dropped before new ones are made for the changed list; an empty list gets
    // none.
    m_tips.reset();
    CListBox* list = List();
    if (list && list->GetCount() > 0) m_tips = std::make_unique<CListTips>(*list, 5000, 200, 0);
}

LRESULT CGridSetBox::OnToolTipText(TOOLTIPTEXT* request) {
    if (!request || (request->uFlags & TTF_IDISHWND) || !m_tips) return 0;
    auto* widget = qobject_cast<QListWidget*>(m_list.GetSafeHwnd());
    if (!widget) return 0;
    const CPoint& p = m_tips->GetRequestPoint();
    // A point below the last row gives no valid index and so no tip.
    const QModelIndex at = widget->indexAt(QPoint(p.x, p.y));
    if (!at.isValid()) return 0;
    const int index = int(m_list.GetItemData(at.row()));
    CopyTipText(request->szText, sizeof request->szText, m_catalog.GetText(index, 1).c_str());
    // The text sits in the request's own buffer, so it stays valid after this handler returns.
    request->lpszText = request->szText;
    return 1;
}

void CGridSetBox::OnEdit() {
    CGridPickDlg picker(m_catalog, this);
    if (picker.DoModal() != IDOK) return;
    CListBox* list = List();
    // The picker isn't given the current rows, so its choice replaces the set; leaving it without
    // OK keeps the list.
    list->ResetContent();
    for (unsigned index : picker.m_chosen) AddItem(int(index));
    RebuildTips();
}

void CGridSetBox::OnHistory() {
    CWnd* button = GetDlgItem(IDC_GRID_SET_HISTORY);
    if (!button) return;
    CRect r;
    button->GetWindowRect(&r);
    // The menu opens 2 pixels to the right of the button; a negative result means nothing was
    // picked and the list stays.
    const int item = m_history.TrackList(r.right + 2, r.top, this);
    if (item >= 0) FillFromHistory(item);
}

void CGridSetBox::OnOK() {
    // A second OK during printing is ignored. UpdateData brings the chosen layout into m_nLayout
    // before the controls are hidden.
    if (m_bPrinting || !UpdateData(TRUE)) return;
    CListBox* list = List();
    if (!list || list->GetCount() == 0) return;
    std::string set;
    m_chosen.clear();
    for (int i = 0; i < list->GetCount(); ++i) {
        CString name;
        list->GetText(i, name);
        // The separator goes only between names, in the form FillFromHistory splits again.
        if (i) set += "\r\n";
        set += name.c_str();
        m_chosen.push_back(unsigned(list->GetItemData(i)));
    }
    m_history.Add(set.c_str());
    m_history.Save();
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    m_tips.reset();
    for (int id : kEditControls)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    for (int id : kPrintControls)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
    m_bPrinting = 1;
    if (CProgressCtrl* bar = GetProgressCtrl()) bar->SetRange32(0, 100);
    UpdateWorkDone(0);
}

void CGridSetBox::OnCancel() {
    // Only a cancel before printing sets this flag; during printing the base class alone handles
    // the abort.
    if (!m_bPrinting) m_bCancelled = true;
    CAbortBoxDlg::OnCancel();
}

// Null while the set is being edited, which is why OnOK sets m_bPrinting before it sets up the
// bar.
CProgressCtrl* CGridSetBox::pCtlProgressBar() {
    return m_bPrinting ? GetDlgItemAs<CProgressCtrl>(IDC_GRID_SET_PROGRESS) : nullptr;
}

BOOL CGridSetBox::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (!pHandlerInfo && nCode == BN_CLICKED) {
        if (nID == IDC_GRID_SET_EDIT) return OnEdit(), TRUE;
        if (nID == IDC_GRID_SET_HISTORY) return OnHistory(), TRUE;
    }
    return CAbortBoxDlg::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
