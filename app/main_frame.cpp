/*
 * Carries the frame from its stored placement through the making of its bars to saving both again
 * on close. PreCreateWindow reads the stored rectangle, so the settings must be set before the
 * window is made; without them the placement is neither read nor stored. OnCreate then makes the
 * bars, docks them and only after that loads their saved state. Once the window runs, the other
 * handlers pass menu choices, dropped files and execute strings on to the base class or the
 * application.
 */
#include "app/main_frame.h"

#include "app/app_services.h"
#include "app/orva_app.h"
#include "app/window_placement.h"
#include "dialogs/shell_notify.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/main_frame_ids.h"

#include <QApplication>
#include <QBrush>
#include <iterator>
#include <QColor>
#include <QMdiArea>
#include <QWidget>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

namespace {

// Same order as kPanes: OnCreate applies entry i of that table to pane i of this one.
const UINT kIndicators[] = {ID_SEPARATOR, ID_PANE_POSITION, ID_PANE_WIDTH, ID_PANE_HEIGHT, ID_PANE_ZOOM};

struct PaneInfo {
    UINT id;
    UINT style;
    int width;
};
const PaneInfo kPanes[] = {
    {ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0},
    {ID_PANE_POSITION, SBPS_NORMAL, 120},
    {ID_PANE_WIDTH, SBPS_NORMAL, 80},
    {ID_PANE_HEIGHT, SBPS_NORMAL, 80},
    {ID_PANE_ZOOM, SBPS_NORMAL, 35},
};

// isAncestorOf does not count a widget as its own ancestor, so the bar itself is compared
// separately. A null widget or a bar not yet made gives false.
bool IsInside(QWidget* widget, const CWnd& bar) {
    QWidget* barWidget = bar.GetSafeHwnd();
    return widget && barWidget && (widget == barWidget || barWidget->isAncestorOf(widget));
}

}  // namespace

CMainFrame::CMainFrame() {
    for (UINT id : {ID_PANE_POSITION, ID_PANE_WIDTH, ID_PANE_HEIGHT, ID_PANE_ZOOM})
        MapUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
    MapMessage(WM_SHELL_NOTIFY, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    MapNotify(AFX_IDW_TOOLBAR, TBN_DROPDOWN, [this](NMHDR* header, LRESULT* result) { OnToolBarDropDown(header, result); });
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = "QvUi7AppWindow";
    if (m_settings) {
        CString stored = m_settings->GetString(IniQvWindowRect);
        CWindowPlacementText placement = ParseWindowPlacement(stored.c_str());
        // Maximising is taken over even when the rectangle below is not usable.
        if (placement.maximised) {
            cs.style |= WS_MAXIMIZE;
            m_createdMaximised = true;
        }
        // An empty rectangle would make a window nobody can see: the default placement then.
        if (placement.count >= 4 && !placement.rect.IsRectEmpty()) {
            // Fitted to the work area of now, as the rectangle may come from a larger screen.
            CRect rect = ClampToScreen(placement.rect, AfxGetMetrics().WorkArea());
            cs.x = rect.left;
            cs.y = rect.top;
            cs.cx = rect.Width();
            cs.cy = rect.Height();
        }
    }
    return CMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Returning -1 here or below makes the creation of the window fail.
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    const COrvaAppServices& services = GetOrvaAppServices();
    if (services.showSplash) services.showSplash(this);

    m_flat = IniFile.GetInt(IniFlatBars) != 0;
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    BOOL made = m_flat ? m_toolBar.CreateEx(this, TBSTYLE_FLAT, style) : m_toolBar.Create(this, style);
    if (!made || !m_toolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, int(std::size(kIndicators)))) return -1;
    PaintWorkspace();

    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    CString title;
    AfxLoadString(IDS_TOOLBAR_TITLE, title);
    m_toolBar.SetWindowText(title);

    // TBSTYLE_EX_DRAWDDARROWS gives drop-down buttons an arrow of their own, so a click on the
    // button still runs its command. A button missing from the tool bar has index -1 and is
    // skipped.
    if (m_flat) {
        m_toolBar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
        for (UINT id : {UINT(ID_FILE_OPEN), UINT(ID_INSERT_IMAGES)}) {
            int index = m_toolBar.CommandToIndex(id);
            if (index >= 0) m_toolBar.SetButtonStyle(index, m_toolBar.GetButtonStyle(index) | TBSTYLE_DROPDOWN);
        }
    }
    for (int i = 0; i < int(std::size(kPanes)); ++i)
        m_statusBar.SetPaneInfo(i, kPanes[i].id, kPanes[i].style, kPanes[i].width);
    // Comes after creating and docking, since the saved state is applied to existing bars and
    // replaces the default docking.
    LoadBarState(IniQvDockState);
    DragAcceptFiles(TRUE);
    return 0;
}

void CMainFrame::PaintWorkspace() {
    QMdiArea* area = GetMdiArea();
    if (!area) return;
    const COLORREF color = GetSysColor(COLOR_APPWORKSPACE);
    // A COLORREF holds red in its lowest byte: 0x00C08040 gives red 64, green 128 and blue 192.
    area->setBackground(QBrush(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF))));
}

void CMainFrame::StorePlacement() {
    WINDOWPLACEMENT placement;
    if (!m_settings || !GetWindowPlacement(&placement)) return;
    const bool maximised = placement.showCmd == SW_SHOWMAXIMIZED;
    // The stored rectangle is the one the window is made with, which leaves out the frame the window
    // manager adds; so a window opens where it was closed, however wide that frame is.
    CRect rect = placement.rcNormalPosition;
    // Each side moves in by the width of the frame there. With a frame from 100 to 899 and a
    // client area from 108 to 891, left grows by 8 and right shrinks by 8.
    if (QWidget* window = GetSafeHwnd()) {
        const QRect frame = window->frameGeometry(), client = window->geometry();
        rect.left += client.left() - frame.left();
        rect.top += client.top() - frame.top();
        rect.right -= frame.right() - client.right();
        rect.bottom -= frame.bottom() - client.bottom();
    }
    m_settings->PutString(IniQvWindowRect, FormatWindowPlacement(rect, maximised).c_str());
}

void CMainFrame::OnClose() {
    // Stored even when the close is then cancelled over a modified job.
    StorePlacement();
    // Saved before the base call, which may destroy the window and its bars.
    SaveBarState(IniQvDockState);
    CMDIFrameWnd::OnClose();
}

bool CMainFrame::IsCommandBusy() const {
    // An open menu counts as busy too, through the active popup widget.
    return !IsWindowEnabled() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

BOOL CMainFrame::OnDDEExecute(const char* text) {
    // Tested again here because the operator may have opened a dialog since the request was
    // answered.
    if (IsCommandBusy()) return FALSE;
    COrvaApp* app = GetOrvaApp();
    return app ? app->OnDDECommand(text) : FALSE;
}

void CMainFrame::OnInitMenu(CMenu* pMenu) {
    CMDIFrameWnd::OnInitMenu(pMenu);
    if (!pMenu || IniFile.GetInt(IniQvColorBook) != 0) return;
    // Each call removes one entry and returns FALSE when none is left, so the loop also clears
    // repeated entries.
    while (pMenu->DeleteMenu(ID_COLOR_BOOK, MF_BYCOMMAND)) {
    }
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    // The message still goes to the base class once the menu has closed.
    if (pMsg->message == WM_RBUTTONDOWN && (IsInside(pMsg->hwnd, m_toolBar) || IsInside(pMsg->hwnd, m_statusBar))) {
        CMenu menu;
        if (menu.LoadMenu(IDR_MENU_BARS))
            if (CMenu* popup = menu.GetSubMenu(0))
                popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, int(pMsg->pt.x), int(pMsg->pt.y), this);
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnToolBarDropDown(NMHDR* header, LRESULT* result) {
    auto* notice = reinterpret_cast<NMTOOLBAR*>(header);
    *result = TBDDRET_DEFAULT;
    UINT menuId = notice->iItem == int(ID_INSERT_IMAGES) ? IDR_MENU_INSERT_IMAGES
                  : notice->iItem == int(ID_FILE_OPEN)    ? IDR_MENU_FILE_OPEN
                                                          : 0;
    // Other buttons have no menu here and get just the default result.
    if (!menuId) return;
    CMenu menu;
    if (!menu.LoadMenu(menuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CRect button = notice->rcButton;
    // The button rectangle comes in tool bar coordinates, while the popup needs screen ones. Given
    // as rcExclude, it keeps the menu from covering its button when there is no room below.
    m_toolBar.ClientToScreen(&button);
    TPMPARAMS params;
    params.rcExclude = button;
    popup->TrackPopupMenuEx(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, button.left, button.bottom, this, &params);
}

void CMainFrame::OnDropFiles(HDROP hDropInfo) {
    SetForegroundWindow();
    // Full paths, in the order the desktop gives them.
    const std::vector<CString> files = hDropInfo ? hDropInfo->files : std::vector<CString>();
    // The paths were copied above because the drop handle must not be used after this call.
    DragFinish(hDropInfo);
    for (const CString& file : files) AfxGetApp()->OpenDocumentFile(file.c_str());
}
