/*
 * Fills a placeholder control of a dialog with a row of buttons taken from a tool-bar resource and
 * its bitmap. DDX_Control calls Bind, which checks both, attaches to the placeholder and makes a
 * QToolButton for each command that is not a separator. A click runs OnClicked, which updates the
 * check bit and sends WM_COMMAND to the dialog. The style kept in m_buttons is the record of a
 * button's state, and the widgets are set from it.
 */
#include "platform/ui/tool_bar_static.h"

#include "platform/base/res_toolbar.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/win_messages.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// One glyph of the strip; light grey is the button face and shows the dialog through.
QIcon GlyphOf(const QImage& strip, int index, int width, int height) {
    // Does no range check of its own; Bind calls it after CheckToolBarBitmap has accepted the
    // strip.
    QImage glyph = strip.copy(index * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < glyph.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xC0C0C0) row[x] = 0;
    }
    return QIcon(QPixmap::fromImage(glyph));
}

}  // namespace

// The buttons may outlive the object; they no longer reach it.
CToolBarStatic::~CToolBarStatic() {
    // The click handlers hold a raw pointer to this object but live as long as their button, so
    // they must be cut here.
    for (const Button& button : m_buttons)
        if (button.widget) QObject::disconnect(button.widget, nullptr, nullptr, nullptr);
}

BOOL CToolBarStatic::Bind(CWnd* dialog, int controlId) {
    QWidget* place = dialog ? dialog->GetDlgItemWidget(controlId) : nullptr;
    if (!place || GetSafeHwnd()) return FALSE;
    // Everything that can fail comes before the layout is made, so a failed Bind adds no buttons
    // to the placeholder.
    CToolBarResource res;
    const ResBytes data = AfxGetResourceChain().FindData(CResId(RT_TOOLBAR), CResId(m_resourceId));
    if (data.empty() || !ParseToolBarResource(data, res)) return FALSE;
    const QImage strip = LoadResBitmap(CResId(m_resourceId));
    if (strip.isNull() || !CheckToolBarBitmap(res, strip.width(), strip.height())) return FALSE;
    if (!Attach(place)) return FALSE;

    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Counts glyphs apart from list entries, as separators have none: after a command and a
    // separator, the next button has index 2 but glyph 1.
    int glyph = 0;
    for (unsigned command : res.commands) {
        Button button;
        button.id = command;
        if (command == ID_SEPARATOR) {
            layout->addSpacing(6);
        } else {
            auto* widget = new QToolButton(place);
            widget->setAutoRaise(m_flat != FALSE);
            widget->setIconSize(QSize(int(res.width), int(res.height)));
            widget->setIcon(GlyphOf(strip, glyph++, int(res.width), int(res.height)));
            const int index = int(m_buttons.size());
            QObject::connect(widget, &QToolButton::clicked, widget, [this, index] { OnClicked(index); });
            layout->addWidget(widget);
            button.widget = widget;
        }
        m_buttons.push_back(button);
    }
    layout->addStretch(1);
    return TRUE;
}

// Asking for ID_SEPARATOR gives -1, unlike in CToolBar.
int CToolBarStatic::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[size_t(i)].id == id && id != ID_SEPARATOR) return i;
    return -1;
}

UINT CToolBarStatic::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].id : 0;
}

UINT CToolBarStatic::GetButtonStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].style : 0;
}

void CToolBarStatic::SetButtonStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) return;
    Button& button = m_buttons[size_t(index)];
    button.style = style;
    if (!button.widget) return;
    button.widget->setEnabled(!(style & TBBS_STATIC_DISABLED));
    // Must come before setChecked, which Qt ignores on a button that is not checkable. A check
    // needs both bits: 0x0102 shows checked, 0x0100 alone does not.
    button.widget->setCheckable((style & TBBS_CHECKBOX) != 0);
    button.widget->setChecked((style & (TBBS_CHECKBOX | TBBS_CHECKED)) == (TBBS_CHECKBOX | TBBS_CHECKED));
}

QToolButton* CToolBarStatic::GetButtonWidget(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].widget.data() : nullptr;
}

void CToolBarStatic::OnClicked(int index) {
    Button& button = m_buttons[size_t(index)];
    if (button.style & TBBS_STATIC_DISABLED) return;
    if (button.style & TBBS_CHECKBOX) {
        // The bit flips before the message goes out, so the dialog's handler reads the new state
        // from GetButtonStyle: 0x0002 becomes 0x0102. Setting the widget from the bit keeps the
        // two in step, though Qt has toggled it too.
        button.style ^= TBBS_CHECKED;
        if (button.widget) button.widget->setChecked((button.style & TBBS_CHECKED) != 0);
    }
    if (CWnd* dialog = GetParent())
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED), LPARAM(GetSafeHwnd()));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CToolBarStatic& toolBar) {
    // Data exchange runs many times in a dialog's life; once the object is bound, later passes
    // leave it as it is.
    if (toolBar.GetSafeHwnd()) return;
    pDX->PrepareCtrl(nIDC);
    if (!toolBar.Bind(pDX->m_pDlgWnd, nIDC)) pDX->Fail();
}
