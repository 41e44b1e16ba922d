/*
 * Shows tool tips for list box items with texts fetched at the moment they are needed. The
 * constructor records the item rectangles once and hooks the list's viewport, so the list has to
 * be filled before that. A tool-tip event then goes through Filter to RequestText, which finds the
 * tool under the point and sends the request to the list. The list box must outlive this object,
 * whose destructor still uses it.
 */
#include "dialogs/list_tips.h"

#include "dialogs/tip_list_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/qt_text.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

#include <cstring>

void CopyTipText(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0) return;
    const size_t length = text ? std::strlen(text) : 0;
    // With size 4 and the bytes 61 62 C3 A9, n starts at 3. Byte 3 continues a sequence, so n
    // drops to 2, where C3 starts one, and the result is "ab".
    size_t n = length < size - 1 ? length : size - 1;
    while (n > 0 && n < length && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// Answers the list viewport's tool-tip events with the texts the dialog gives.
class CListTips::Filter : public QObject {
public:
    explicit Filter(CListTips& tips) : m_tips(tips) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const CString text = m_tips.RequestText(CPoint(help->pos().x(), help->pos().y()));
        // No text also hides a tip still standing from another item.
        if (text.IsEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), ToQString(text), qobject_cast<QWidget*>(watched), QRect(), m_tips.m_autoPop);
        // Consumes the event, so the viewport's own tool-tip handling does not run as well.
        return true;
    }

private:
    CListTips& m_tips;
};

namespace {
QListWidget* ListWidget(CListBox& list) { return qobject_cast<QListWidget*>(list.GetSafeHwnd()); }
}

// The initial and reshow delays are the desktop's: Qt keeps them for the whole program.
CListTips::CListTips(CListBox& list, int autoPop, int /*initial*/, int /*reshow*/)
    : m_list(list), m_autoPop(autoPop), m_filter(std::make_unique<Filter>(*this)) {
    QListWidget* widget = ListWidget(list);
    if (!widget) return;
    for (int i = 0; i < widget->count(); ++i) {
        const QRect r = widget->visualItemRect(widget->item(i));
        // QRect's right and bottom are the last pixels inside, while CRect's lie just outside: a
        // width of 100 from 0 has right() 99 and is stored as 100.
        m_tools.emplace_back(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    widget->viewport()->installEventFilter(m_filter.get());
}

CListTips::~CListTips() {
    if (QListWidget* widget = ListWidget(m_list)) widget->viewport()->removeEventFilter(m_filter.get());
}

CRect CListTips::GetToolRect(int id) const {
    return id >= 1 && id <= GetToolCount() ? m_tools[size_t(id - 1)] : CRect();
}

CString CListTips::RequestText(const CPoint& point) {
    int id = 0;
    for (int i = 0; i < GetToolCount() && !id; ++i)
        if (m_tools[size_t(i)].PtInRect(point)) id = i + 1;
    if (!id) return CString();
    // Set before the message goes out, so a handler can read it through GetRequestPoint.
    m_point = point;
    TOOLTIPTEXT request;
    request.hdr.hwndFrom = m_list.GetSafeHwnd();
    request.hdr.idFrom = UINT_PTR(id);
    request.hdr.code = TTN_NEEDTEXT;
    m_list.SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&request));
    // lpszText may point into the local request, so the text is copied before the function
    // returns.
    return request.lpszText ? CString(request.lpszText) : CString();
}
