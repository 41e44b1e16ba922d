/*
 * Binds a button to its bitmaps and draws the face from the highlight state, the button state and
 * an optional mask. Attach has to come first, since it binds the control and loads what DrawFace
 * later chooses from.
 */
#include "profiler/app/kind_button.h"

#include "platform/base/res_id.h"
#include "platform/ui/cursors.h"
#include "platform/ui/mfx_dc.h"

#include <QCursor>
#include <QPushButton>

BOOL CKindButton::Attach(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    // The face takes the place of the text once the bitmaps are loaded, so the name is read first.
    CWnd* control = parent->GetDlgItem(int(id));
    const CString name = control ? control->GetWindowText() : CString();
    const BOOL loaded = AutoLoad(id, parent);
    // Only a control that was not bound ends the set-up; missing bitmaps merely make the result 0.
    if (!GetSafeHwnd()) return FALSE;
    m_highlightBitmap.LoadBitmap(CResId::FromName(name + "S"));
    m_mask.LoadBitmap(CResId::FromName(name + "M"));
    if (HCURSOR hand = AfxLoadResCursor(CResId(kHandCursorId))) GetSafeHwnd()->setCursor(*hand);
    else GetSafeHwnd()->setCursor(Qt::PointingHandCursor);
    Redraw();
    return loaded;
}

void CKindButton::SetHighlight(BOOL highlight) {
    m_highlight = highlight;
    Redraw();
    if (auto* push = qobject_cast<QPushButton*>(GetSafeHwnd())) push->setDefault(highlight != FALSE);
    Invalidate(TRUE);
}

void CKindButton::DrawFace(CMfxDC& dc, bool pressed, bool focused, bool disabled) {
    // A loaded highlight bitmap wins over the pressed, focused and disabled faces; without one the
    // highlighted button is drawn like any other.
    CBitmap* bitmap = m_highlight && m_highlightBitmap.GetSafeHandle() ? &m_highlightBitmap
                                                                       : ChooseBitmap(pressed, focused, disabled);
    if (!bitmap) return;
    if (m_mask.GetSafeHandle()) dc.DrawTransparentBitmap(0, 0, bitmap, &m_mask);
    else dc.DrawBitmap(0, 0, bitmap);
}
