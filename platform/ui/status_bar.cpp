/*
 * Keeps a list of panes and mirrors each one in a QLabel inside a QStatusBar. SetIndicators fills
 * the list and Rebuild makes the labels; later changes go through ApplyPane, or through Rebuild
 * again when the stretching changes. The list is the truth and the labels only show it, so panes
 * can be set up before the bar exists, though Rebuild makes no labels until then. OnUpdateCmdUI
 * lets command handlers change the panes through CStatusCmdUI.
 */
#include "platform/ui/status_bar.h"

#include "platform/base/res_chain.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/qt_text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// Turns the answers of update handlers into pane changes, with m_nIndex naming the pane. Enable
// and SetCheck each replace one style bit and keep the others, so a checked pane stays raised when
// it is disabled and enabled again.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        UINT style = bar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_DISABLED);
        bar->SetPaneStyle(int(m_nIndex), bOn ? style : style | SBPS_DISABLED);
    }
    void SetCheck(int nCheck) override {
        UINT style = bar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_POPOUT);
        bar->SetPaneStyle(int(m_nIndex), nCheck ? style | SBPS_POPOUT : style);
    }
    void SetText(const char* text) override { bar->SetPaneText(int(m_nIndex), text); }
};

}  // namespace

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    // Refuses a second creation as well as a parent that has no window yet.
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
    QWidget* parent = pParentWnd->GetSafeHwnd();
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("ControlBar-%1").arg(nID));
    bar->setSizeGripEnabled(false);
    SetCtrlId(bar, int(nID));
    SetWinStyle(bar, dwStyle);
    m_dwStyle = dwStyle & CBRS_ALL;
    Attach(bar);
    if (auto* main = qobject_cast<QMainWindow*>(parent)) main->setStatusBar(bar);
    bar->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

QStatusBar* CStatusBar::GetQtStatusBar() const { return qobject_cast<QStatusBar*>(GetSafeHwnd()); }

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    // Checked before the list is cleared, so a refused call leaves the old panes as they were. A
    // count of 0 is valid and removes them all.
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    QStatusBar* bar = GetQtStatusBar();
    QFontMetrics fm(bar ? bar->font() : QFont());
    m_panes.clear();
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.id = lpIDArray[i];
        if (p.id != ID_SEPARATOR) {
            // A missing string makes the result FALSE, but the pane is still added, so the indexes
            // keep matching the caller's array.
            if (!AfxLoadString(p.id, p.text)) ok = FALSE;
            p.width = fm.horizontalAdvance(ToQString(p.text));
        }
        m_panes.push_back(p);
    }
    // A first pane of id 0 takes the messages and what room is left.
    if (!m_panes.empty() && m_panes[0].id == ID_SEPARATOR) m_panes[0].style = SBPS_NOBORDERS | SBPS_STRETCH;
    Rebuild();
    return ok;
}

void CStatusBar::Rebuild() {
    QStatusBar* bar = GetQtStatusBar();
    if (!bar) return;
    for (Pane& p : m_panes) {
        delete p.label.data();
        p.label = nullptr;
    }
    // SetIndicators clears the list before it gets here, and with it the pointers to the old
    // labels. Those labels are still children of the bar, so they are found by object name and
    // deleted.
    for (QLabel* stale : bar->findChildren<QLabel*>(QStringLiteral("calderine-pane"), Qt::FindDirectChildrenOnly))
        delete stale;
    for (int i = 0; i < int(m_panes.size()); ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("calderine-pane"));
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(2, 0, 2, 0);
        m_panes[size_t(i)].label = label;
        ApplyPane(i);
        // The stretch factor is given only when the label is added, which is why a change of
        // SBPS_STRETCH needs a Rebuild and not just ApplyPane.
        bar->addWidget(label, (m_panes[size_t(i)].style & SBPS_STRETCH) ? 1 : 0);
    }
}

void CStatusBar::ApplyPane(int index) {
    if (index < 0 || index >= int(m_panes.size())) return;
    Pane& p = m_panes[size_t(index)];
    if (!p.label) return;
    // SBPS_NOBORDERS wins over SBPS_POPOUT: a pane with both has no frame.
    p.label->setFrameStyle((p.style & SBPS_NOBORDERS) ? QFrame::NoFrame
                                                      : (QFrame::Panel | ((p.style & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken)));
    if (p.style & SBPS_STRETCH) {
        // A text width of 40 gives 46 pixels with the border. For a stretching pane that is the
        // least it gets; any other pane is fixed at it.
        p.label->setMinimumWidth(p.width + kPaneBorder);
        p.label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        p.label->setFixedWidth(p.width + kPaneBorder);
    }
    // Only the label is blanked; p.text is kept, so the text returns when the pane is enabled
    // again.
    p.label->setText((p.style & SBPS_DISABLED) ? QString() : ToQString(p.text));
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= int(m_panes.size())) return;
    Pane& p = m_panes[size_t(nIndex)];
    const bool stretchChanged = (p.style & SBPS_STRETCH) != (nStyle & SBPS_STRETCH);
    p.id = nID;
    p.style = nStyle;
    // A negative width counts as 0, which leaves just the border. The pane's text is not touched.
    p.width = std::max(cxWidth, 0);
    if (stretchChanged) Rebuild();
    else ApplyPane(nIndex);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= int(m_panes.size())) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[size_t(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_panes.size()) ? m_panes[size_t(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    // Update handlers set the same style again and again, so an unchanged one returns before any
    // label is touched.
    if (nIndex < 0 || nIndex >= int(m_panes.size()) || m_panes[size_t(nIndex)].style == nStyle) return;
    Pane& p = m_panes[size_t(nIndex)];
    const bool stretchChanged = (p.style & SBPS_STRETCH) != (nStyle & SBPS_STRETCH);
    p.style = nStyle;
    if (stretchChanged) Rebuild();
    else ApplyPane(nIndex);
}

BOOL CStatusBar::SetPaneText(int nIndex, const char* lpszNewText, BOOL) {
    if (nIndex < 0 || nIndex >= int(m_panes.size())) return FALSE;
    Pane& p = m_panes[size_t(nIndex)];
    CString text(lpszNewText);
    if (p.text == text) return TRUE;
    // The width stays as it was, so a text longer than the one measured in SetIndicators does not
    // widen a fixed pane; that takes SetPaneInfo.
    p.text = text;
    ApplyPane(nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_panes.size()) ? m_panes[size_t(nIndex)].text : CString();
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    // With several panes of the same id the first one wins, which is how SetMessageText picks its
    // pane.
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind) return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_panes.size()) ? m_panes[size_t(nIndex)].id : 0;
}

void CStatusBar::GetItemRect(int nIndex, CRect* lpRect) const {
    if (!lpRect) return;
    lpRect->SetRectEmpty();
    // An index out of range, or a pane whose label does not exist yet, leaves the rectangle empty.
    if (nIndex < 0 || nIndex >= int(m_panes.size()) || !m_panes[size_t(nIndex)].label) return;
    *lpRect = FromQRect(m_panes[size_t(nIndex)].label->geometry());
}

void CStatusBar::SetMessageText(const char* text) {
    int index = CommandToIndex(ID_SEPARATOR);
    if (index >= 0) SetPaneText(index, text);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CStatusCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    // The count is taken once, so handlers must not change the number of panes while the loop
    // runs.
    state.m_nIndexMax = UINT(m_panes.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        // The bar's own handlers come first; the target frame is asked only when none of them took
        // the command.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        // FALSE keeps a pane without a handler from being disabled, which would blank its text.
        // The caller's flag is passed on only to UpdateDialogControls below.
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    QStatusBar* bar = GetQtStatusBar();
    QSize hint = bar ? bar->sizeHint() : QSize();
    return CSize(hint.width(), hint.height());
}
