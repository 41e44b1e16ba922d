// CKindButton: one profile kind's button on the start window. It takes the bitmaps named after its
// text ("PrinterU" and the other states; "PrinterS" highlighted, "PrinterM" a mask) when the
// language bundle has them; without them it stays a plain button whose highlight marks the
// default button. Over it the cursor is a hand.
#pragma once

#include "platform/ui/bitmap_button.h"

class CKindButton : public CBitmapButton {
public:
    static constexpr unsigned kHandCursorId = 245;

    // 1 when the control exists and its normal bitmap could be had; the control is bound either way.
    BOOL Attach(UINT id, CWnd* parent);
    void SetHighlight(BOOL highlight);
    BOOL IsHighlighted() const { return m_highlight; }
    BOOL HasBitmaps() const { return HasBitmap(kNormal); }

protected:
    void DrawFace(CMfxDC& dc, bool pressed, bool focused, bool disabled) override;
    const CBitmap* GetFaceMask() const override { return m_mask.GetSafeHandle() ? &m_mask : nullptr; }

private:
    BOOL m_highlight = FALSE;
    CBitmap m_highlightBitmap, m_mask;
};
