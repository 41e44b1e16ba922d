/*
 * Keeps a list of buttons (m_buttons) and builds a QToolBar from it. LoadToolBar turns a resource
 * into command ids for SetButtons; Rebuild then makes an action and a CToolButtonHost for each
 * entry that is not a separator, and ApplyButton carries the style bits over to them. Clicks
 * return through the action as WM_COMMAND to the owner, drop-down presses as WM_NOTIFY. Update
 * handlers write the check and enabled state to the action, so GetButtonStyle reads it there and
 * not from the stored style. Create the bar before filling it: Rebuild does nothing without a
 * window, and CreateEx does not call it.
 */
#include "platform/ui/tool_bar.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_toolbar.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource_images.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

#include <string>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// The Qt button of one tool-bar button: a press on a drop-down button asks the bar instead.
class CToolButtonHost : public QToolButton {
public:
    CToolButtonHost(int index, QWidget* parent) : QToolButton(parent), m_index(index) {}
    int Index() const { return m_index; }
    // The bar object, looked up each time: it may go before its widgets do.
    static CToolBar* BarOf(QWidget* bar) { return dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(bar)); }

protected:
    // Without TBSTYLE_EX_DRAWDDARROWS a left press anywhere on a drop-down button asks the bar;
    // with it, the press must hit the arrow part that the style reports. Such a press does not
    // reach QToolButton, so it sends no WM_COMMAND. Other presses take the normal path to a click.
    void mousePressEvent(QMouseEvent* e) override {
        CToolBar* bar = BarOf(parentWidget());
        if (bar && e->button() == Qt::LeftButton && (bar->GetButtonStyle(m_index) & TBSTYLE_DROPDOWN)) {
            bool arrowOnly = (bar->GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS) != 0;
            QStyleOptionToolButton option;
            initStyleOption(&option);
            QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
            if (!arrowOnly || arrow.contains(e->position().toPoint())) {
                e->accept();
                setDown(true);
                // The owner's handler may rebuild the bar and so delete this button before
                // OnDropDown returns; the guard then keeps setDown off a dead object.
                QPointer<CToolButtonHost> guard(this);
                bar->OnDropDown(m_index);
                if (guard) setDown(false);
                return;
            }
        }
        QToolButton::mousePressEvent(e);
    }
    void enterEvent(QEnterEvent* e) override {
        if (CToolBar* bar = BarOf(parentWidget())) bar->OnHover(m_index, true);
        QToolButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        if (CToolBar* bar = BarOf(parentWidget())) bar->OnHover(m_index, false);
        QToolButton::leaveEvent(e);
    }

private:
    int m_index;
};

namespace {

// Updates one button from its update handler.
class CToolCmdUI : public CCmdUI {
public:
    QAction* action = nullptr;
    void Enable(BOOL bOn) override {
        if (action) action->setEnabled(bOn);
        m_bEnableChanged = TRUE;
    }
    // A check shows only on a checkable action, so one is made checkable here even if its button
    // lacks TBSTYLE_CHECK. A nonzero value other than 1 also shows as a plain check.
    void SetCheck(int nCheck) override {
        if (!action) return;
        action->setCheckable(true);
        action->setChecked(nCheck != 0);
    }
    // The bar shows icons without text, so text set by a handler is dropped.
    void SetText(const char*) override {}
};

// The first bit found wins: a style with both the bottom and left bits docks at the bottom.
Qt::ToolBarArea AreaFor(DWORD style) {
    if (style & CBRS_ALIGN_BOTTOM) return Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT) return Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT) return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

// Gives an empty icon when the strip does not hold the whole glyph. With 16-pixel glyphs in a
// 48-pixel strip, index 2 ends at 48 and fits, while index 3 would need 64.
QIcon Glyph(const QImage& bitmap, int index, CSize size) {
    if (bitmap.isNull() || index < 0 || (index + 1) * size.cx > bitmap.width()) return QIcon();
    QImage glyph = bitmap.copy(index * size.cx, 0, size.cx, size.cy).convertToFormat(QImage::Format_ARGB32);
    // Light grey is the button face and shows the bar through.
    for (int y = 0; y < glyph.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xC0C0C0) row[x] = 0;
    }
    return QIcon(QPixmap::fromImage(glyph));
}

// Splits a command string at its first newline: "Open a file\nOpen" gives "Open" as the tip and
// "Open a file" otherwise. A string without a newline is all prompt and has no tip.
CString PromptPart(UINT id, bool tip) {
    CString text;
    if (!AfxLoadString(id, text)) return CString();
    int nl = text.Find('\n');
    if (nl < 0) return tip ? CString() : text;
    return tip ? text.Mid(nl + 1) : text.Left(nl);
}

}  // namespace

DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle) { return m_bar->SetExtendedStyle(dwExStyle); }
DWORD CToolBarCtrl::GetExtendedStyle() const { return m_bar->GetExtendedStyle(); }

// Reports a bad index or null rectangle with FALSE and leaves the rectangle alone, where
// CToolBar::GetItemRect empties it. A valid index gives TRUE even if the button has no widget yet;
// the rectangle is then empty.
BOOL CToolBarCtrl::GetItemRect(int nIndex, CRect* lpRect) const {
    if (nIndex < 0 || nIndex >= m_bar->GetCount() || !lpRect) return FALSE;
    m_bar->GetItemRect(nIndex, lpRect);
    return TRUE;
}

int CToolBarCtrl::GetButtonCount() const { return m_bar->GetCount(); }
int CToolBarCtrl::CommandToIndex(UINT nID) const { return m_bar->CommandToIndex(nID); }

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID) {
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
    QWidget* parent = pParentWnd->GetSafeHwnd();
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("ControlBar-%1").arg(nID));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    SetCtrlId(bar, int(nID));
    SetWinStyle(bar, dwStyle);
    // OnHover later looks for CBRS_FLYBY in these kept bits.
    m_dwStyle = dwStyle & CBRS_ALL;
    m_ctrlStyle = dwCtrlStyle;
    // From here on BarOf can find this object from the Qt bar, which the buttons and actions need
    // to report back.
    Attach(bar);
    // Under a parent that is not a main window the bar stays a plain child and is not docked.
    if (auto* main = qobject_cast<QMainWindow*>(parent)) main->addToolBar(AreaFor(m_dwStyle), bar);
    bar->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

QToolBar* CToolBar::GetQtToolBar() const { return qobject_cast<QToolBar*>(GetSafeHwnd()); }

// Changes the pictures but not their size: Rebuild cuts the new strip by the current m_sizeImage,
// so set another glyph size with SetSizes.
BOOL CToolBar::LoadBitmap(const CResId& name) {
    QImage bitmap = LoadResBitmap(name);
    if (bitmap.isNull()) return FALSE;
    m_glyphs.clear();
    m_glyphs.push_back(bitmap.convertToFormat(QImage::Format_RGB32));
    Rebuild();
    return TRUE;
}

// The resource, its bitmap and their agreement are checked before the bar is touched, so a failed
// load keeps the earlier buttons, sizes and glyphs and changes just the error text.
BOOL CToolBar::LoadToolBar(const CResId& name) {
    const CString what = "tool bar " + (name.IsOrdinal() ? CString(std::to_string(name.Ordinal())) : name.Name()) + ": ";
    m_loadError.Empty();
    ResBytes data = AfxGetResourceChain().FindData(CResId(RT_TOOLBAR), name);
    CToolBarResource res;
    CString error;
    if (data.empty()) {
        m_loadError = what + "no such resource";
        return FALSE;
    }
    if (!ParseToolBarResource(data, res, &error)) {
        m_loadError = what + error;
        return FALSE;
    }
    QImage bitmap = LoadResBitmap(name);
    if (bitmap.isNull()) {
        m_loadError = what + "its bitmap cannot be read";
        return FALSE;
    }
    if (!CheckToolBarBitmap(res, bitmap.width(), bitmap.height(), &error)) {
        m_loadError = what + error;
        return FALSE;
    }
    std::vector<UINT> ids(res.commands.begin(), res.commands.end());
    m_sizeImage = CSize(int(res.width), int(res.height));
    // A 16 by 15 glyph gives a 23 by 22 button, the same as the defaults.
    m_sizeButton = CSize(int(res.width) + 7, int(res.height) + 7);
    if (QToolBar* bar = GetQtToolBar()) bar->setIconSize(QSize(int(res.width), int(res.height)));
    m_glyphs.clear();
    m_glyphs.push_back(bitmap.convertToFormat(QImage::Format_RGB32));
    // Comes last because SetButtons rebuilds the bar with the sizes and glyphs set above.
    return SetButtons(ids.data(), int(ids.size()));
}

void CToolBar::SetSizes(CSize sizeButton, CSize sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (QToolBar* bar = GetQtToolBar()) bar->setIconSize(QSize(sizeImage.cx, sizeImage.cy));
    Rebuild();
}

// Separators take no glyph, so images are numbered apart from indexes: for a command, a separator
// and a command, the last has index 2 but image 1. A null array makes nIDCount separators, which
// SetButtonInfo can turn into buttons. A negative count fails and keeps the old list.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0) return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        b.id = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (b.id == ID_SEPARATOR) {
            b.style = TBSTYLE_SEP;
        } else {
            b.image = image++;
        }
        m_buttons.push_back(b);
    }
    Rebuild();
    return TRUE;
}

// Builds the Qt side anew from m_buttons. Check and enabled state come from the stored style, so
// what update handlers had set on the old actions is gone until the next OnUpdateCmdUI.
void CToolBar::Rebuild() {
    QToolBar* bar = GetQtToolBar();
    if (!bar) return;
    for (Button& b : m_buttons) {
        delete b.button.data();
        b.button = nullptr;
    }
    bar->clear();
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        Button& b = m_buttons[size_t(i)];
        if (b.style & TBSTYLE_SEP) {
            b.action = bar->addSeparator();
            continue;
        }
        auto* action = new QAction(bar);
        action->setIcon(m_glyphs.empty() ? QIcon() : Glyph(m_glyphs.front(), b.image, m_sizeImage));
        CString tip = PromptPart(b.id, true);
        if (!tip.IsEmpty()) action->setToolTip(ToQString(tip));
        // Captures the index and not a reference to the entry, because SetButtons clears and
        // refills the vector. The bar object is looked up at the click, as it may be gone while
        // the Qt bar still lives.
        QObject::connect(action, &QAction::triggered, bar, [bar, i] {
            if (CToolBar* self = CToolButtonHost::BarOf(bar)) self->OnButtonClicked(i);
        });
        auto* button = new CToolButtonHost(i, bar);
        // The button takes its icon, tip, check and enabled state from the action and triggers it
        // when clicked, so later state changes need to touch just the action.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
        b.action = action;
        b.button = button;
        bar->addWidget(button);
        ApplyButton(i);
    }
}

// Pushes the stored style to the action and button, overwriting state that update handlers have
// set since. Entries without an action, and separators, are left alone.
void CToolBar::ApplyButton(int index) {
    if (index < 0 || index >= int(m_buttons.size())) return;
    Button& b = m_buttons[size_t(index)];
    if (!b.action || (b.style & TBSTYLE_SEP)) return;
    // TBBS_CHECKED without TBSTYLE_CHECK also makes the action checkable, or the check would not
    // show.
    b.action->setCheckable((b.style & TBSTYLE_CHECK) != 0 || (b.style & TBBS_CHECKED));
    b.action->setChecked((b.style & TBBS_CHECKED) != 0);
    b.action->setEnabled(!(b.style & TBBS_DISABLED));
    if (b.button) {
        const bool dropDown = (b.style & TBSTYLE_DROPDOWN) != 0;
        const bool arrows = dropDown && (m_exStyle & TBSTYLE_EX_DRAWDDARROWS);
        // The menu stays empty: a left press on the arrow goes to OnDropDown before Qt would open
        // it.
        if (arrows && !b.button->menu()) b.button->setMenu(new QMenu(b.button));
        if (!arrows && b.button->menu()) {
            delete b.button->menu();
            b.button->setMenu(nullptr);
        }
        b.button->setPopupMode(arrows ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    }
}

DWORD CToolBar::SetExtendedStyle(DWORD exStyle) {
    DWORD old = m_exStyle;
    m_exStyle = exStyle;
    for (int i = 0; i < int(m_buttons.size()); ++i) ApplyButton(i);
    return old;
}

// The first match wins, so ID_SEPARATOR finds the first separator.
int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind) return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_buttons.size()) ? m_buttons[size_t(nIndex)].id : 0;
}

void CToolBar::GetItemRect(int nIndex, CRect* lpRect) const {
    if (!lpRect) return;
    lpRect->SetRectEmpty();
    QToolBar* bar = GetQtToolBar();
    if (!bar || nIndex < 0 || nIndex >= int(m_buttons.size())) return;
    const Button& b = m_buttons[size_t(nIndex)];
    // A separator has no button of its own, so the bar is asked for the widget it made for that
    // action. Geometry is relative to the parent, which gives bar coordinates.
    QWidget* w = b.button ? static_cast<QWidget*>(b.button.data()) : (b.action ? bar->widgetForAction(b.action) : nullptr);
    if (w) *lpRect = FromQRect(w->geometry());
}

// Takes the checked and disabled bits from the action, since clicks and update handlers change
// them there. A stored 0x0102 whose button has been clicked off reads as 0x0002.
UINT CToolBar::GetButtonStyle(int nIndex) const {
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) return 0;
    const Button& b = m_buttons[size_t(nIndex)];
    UINT style = b.style & ~UINT(TBBS_CHECKED | TBBS_DISABLED);
    if (b.action && !(b.style & TBSTYLE_SEP)) {
        if (b.action->isChecked()) style |= TBBS_CHECKED;
        if (!b.action->isEnabled()) style |= TBBS_DISABLED;
    }
    return style;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) return;
    Button& b = m_buttons[size_t(nIndex)];
    // Turning a button into a separator or back needs another kind of item in the bar, so the bar
    // is rebuilt; other style changes can be applied in place.
    const bool rebuild = (b.style & TBSTYLE_SEP) != (nStyle & TBSTYLE_SEP);
    b.style = nStyle;
    if (rebuild) Rebuild();
    else ApplyButton(nIndex);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    iImage = nIndex >= 0 && nIndex < int(m_buttons.size()) ? m_buttons[size_t(nIndex)].image : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) return;
    Button& b = m_buttons[size_t(nIndex)];
    b.id = nID;
    b.style = nStyle;
    b.image = iImage;
    // The id decides the tip and the image decides the glyph, and both are set up in Rebuild.
    Rebuild();
}

// Qt has already toggled a checkable action when this runs, so the owner's handler sees the new
// state in GetButtonStyle.
void CToolBar::OnButtonClicked(int index) {
    if (index < 0 || index >= int(m_buttons.size())) return;
    const UINT id = m_buttons[size_t(index)].id;
    if (CWnd* owner = GetOwner()) owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetSafeHwnd()));
}

// The owner gets the command id in iItem, not the index, and a rectangle in bar coordinates that
// it must map before placing a menu on the screen. The structure is on the stack, so a handler
// must not keep its address.
void CToolBar::OnDropDown(int index) {
    if (index < 0 || index >= int(m_buttons.size())) return;
    NMTOOLBAR nm;
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = TBN_DROPDOWN;
    nm.iItem = int(m_buttons[size_t(index)].id);
    nm.tbButton.idCommand = nm.iItem;
    nm.tbButton.iBitmap = m_buttons[size_t(index)].image;
    GetItemRect(index, &nm.rcButton);
    if (CWnd* owner = GetOwner()) owner->SendMessage(WM_NOTIFY, WPARAM(nm.hdr.idFrom), LPARAM(&nm));
}

// Leaving a button sends the idle message, which replaces the prompt shown on entry. Bars without
// CBRS_FLYBY send neither.
void CToolBar::OnHover(int index, bool inside) {
    if (!(m_dwStyle & CBRS_FLYBY) || index < 0 || index >= int(m_buttons.size())) return;
    CWnd* owner = GetOwner();
    if (owner) owner->SendMessage(WM_SETMESSAGESTRING, inside ? m_buttons[size_t(index)].id : UINT(AFX_IDS_IDLEMESSAGE));
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(m_buttons.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const Button& b = m_buttons[state.m_nIndex];
        if (b.style & TBSTYLE_SEP) continue;
        state.m_nID = b.id;
        state.action = b.action;
        // The bar's own update handlers first.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        // Reached when the bar itself has not handled the command; the target frame then gets its
        // turn.
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// The size is Qt's own hint for the current buttons; stretch and direction play no part.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL) {
    QToolBar* bar = GetQtToolBar();
    QSize hint = bar ? bar->sizeHint() : QSize();
    return CSize(hint.width(), hint.height());
}

QToolButton* CToolBar::GetButtonWidget(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_buttons.size()) ? m_buttons[size_t(nIndex)].button.data() : nullptr;
}
