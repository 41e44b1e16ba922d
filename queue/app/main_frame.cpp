/*
 * Creates the queue window's bars and answers right clicks on them with a menu. The style is
 * chosen before the window exists, the bars are made when it is created, and messages pass through
 * the menu check before the base class sees them.
 */
#include "queue/app/main_frame.h"

#include "platform/base/ini_file.h"
#include "platform/base/res_chain.h"
#include "platform/ui/menu.h"
#include "queue/app/queue_ids.h"
#include "queue/queue_registry.h"

#include <QWidget>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

// The order fixes the pane indexes 0 to 2 used by SetPaneInfo in OnCreate, and the count passed
// there must match.
const UINT kIndicators[] = {ID_SEPARATOR, ID_PANE_JOBS, ID_PANE_FREE};

bool IsInside(QWidget* widget, const CWnd& bar) {
    QWidget* barWidget = bar.GetSafeHwnd();
    // A widget is not its own ancestor in Qt, so the bar itself is compared separately from its
    // children.
    return widget && barWidget && (widget == barWidget || barWidget->isAncestorOf(widget));
}

}  // namespace

CMainFrame::CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The document sets the whole title.
    cs.style &= ~DWORD(FWS_ADDTOTITLE);
    return CFrameWnd::PreCreateWindow(cs);
}

bool CMainFrame::ReadFlatBars() const {
    CQueueRegistry registry(IDS_REGISTRY_KEY, kRegistryVersion);
    CString mainIni;
    if (!registry.GetMainIniPath(mainIni)) return false;
    // A missing entry counts as flat, but a missing main ini path gives the standard bar.
    return CIniFile(mainIni).GetInt("General", "FlatBars", 1) != 0;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The base class goes first because the bars need the frame as their parent; -1 makes the
    // creation fail.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_flat = ReadFlatBars();
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    BOOL made = m_flat ? m_toolBar.CreateEx(this, TBSTYLE_FLAT, style) : m_toolBar.Create(this, style);
    if (!made || !m_toolBar.LoadToolBar(IDR_QUEUE)) return -1;
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, 3)) return -1;
    m_statusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_STRETCH, 0);
    m_statusBar.SetPaneInfo(1, ID_PANE_JOBS, SBPS_NORMAL, 180);
    m_statusBar.SetPaneInfo(2, ID_PANE_FREE, SBPS_NORMAL, 120);
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    // Both the bar and the frame must allow docking before the bar is docked.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    CString title;
    AfxLoadString(IDS_TOOLBAR_TITLE, title);
    m_toolBar.SetWindowText(title);
    return 0;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_RBUTTONDOWN && (IsInside(pMsg->hwnd, m_toolBar) || IsInside(pMsg->hwnd, m_statusBar))) {
        CMenu menu;
        if (menu.LoadMenu(IDR_BAR_MENU))
            if (CMenu* popup = menu.GetSubMenu(0))
                popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, int(pMsg->pt.x), int(pMsg->pt.y), this);
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}
