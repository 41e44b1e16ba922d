// CKindButton: one profile kind's button on the start window. It takes the bitmaps named after its
// text ("Printer"; +"S" highlighted, +"M" a mask) when the language bundle has them; without them it
// stays a plain button whose highlight marks the default button. Over it the cursor is a hand.
#pragma once

#include "platform/ui/button.h"

#include <QImage>

class CKindButton : public CButton {
public:
    static constexpr unsigned kHandCursorId = 245;

    // 1 when the control exists and its normal bitmap could be had; the control is bound either way.
    BOOL Attach(UINT id, CWnd* parent);
    void SetHighlight(BOOL highlight);
    BOOL IsHighlighted() const { return m_highlight; }
    BOOL HasBitmaps() const { return !m_normal.isNull(); }

private:
    void ShowBitmap();

    BOOL m_highlight = FALSE;
    QImage m_normal, m_selected, m_mask;
};
