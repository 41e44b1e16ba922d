/*
 * Passes range and position calls on to the QAbstractSlider behind the window. If the window is
 * missing or is another kind of widget, setters do nothing and getters give 0.
 */
#include "platform/ui/scroll_bar.h"

#include <QAbstractSlider>
#include <QSignalBlocker>

namespace {

QAbstractSlider* Slider(const CWnd* wnd) { return qobject_cast<QAbstractSlider*>(wnd->GetSafeHwnd()); }

}  // namespace

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL) {
    if (QAbstractSlider* s = Slider(this)) {
        // Blocked signals keep a change made by code from looking like a user's scroll.
        const QSignalBlocker block(s);
        s->setRange(nMinPos, nMaxPos);
    }
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
    QAbstractSlider* s = Slider(this);
    if (lpMinPos) *lpMinPos = s ? s->minimum() : 0;
    if (lpMaxPos) *lpMaxPos = s ? s->maximum() : 0;
}

int CScrollBar::SetScrollPos(int nPos, BOOL) {
    QAbstractSlider* s = Slider(this);
    if (!s) return 0;
    const int old = s->value();
    const QSignalBlocker block(s);
    // setValue holds nPos to the range: with 0 to 100, 150 becomes 100.
    s->setValue(nPos);
    s->setSliderPosition(s->value());
    return old;
}

int CScrollBar::GetScrollPos() const {
    QAbstractSlider* s = Slider(this);
    return s ? s->value() : 0;
}
