// CBitmapButton: a push button that shows a bitmap per state instead of its text: normal,
// selected (pressed), focused and disabled. AutoLoad takes them by the button's text with the
// suffixes "U", "D", "F" and "X"; only the normal one must exist, a missing one shows the normal
// bitmap (the disabled state falls back to it, the others to the state below them).
#pragma once

#include "platform/ui/button.h"
#include "platform/ui/gdi_objects.h"

#include <memory>

class CMfxDC;
class QObject;

class CBitmapButton : public CButton {
public:
    enum Face : int { kNormal, kSelected, kFocus, kDisabled, kFaceCount };

    CBitmapButton();
    ~CBitmapButton() override;

    // The resource name of a face's bitmap for a button text.
    static CString BitmapName(const CString& text, Face face);

    // FALSE when the normal bitmap is missing; the other names may be none or missing.
    BOOL LoadBitmaps(const CResId& normal, const CResId& selected = CResId(), const CResId& focus = CResId(),
                     const CResId& disabled = CResId());
    // Binds the dialog's control and loads the bitmaps named after its text; FALSE when there is
    // no such control or no normal bitmap (the control is bound then all the same).
    BOOL AutoLoad(UINT id, CWnd* parent);

    BOOL HasBitmap(Face face) const { return m_faces[face].GetSafeHandle() != nullptr; }
    CBitmap& GetFaceBitmap(Face face) { return m_faces[face]; }
    // The bitmap a state shows: selected, else focused, else normal or disabled; null without a
    // normal bitmap.
    CBitmap* ChooseBitmap(bool pressed, bool focused, bool disabled);

protected:
    // Draws the state's picture at (0, 0) of an image the bitmap's size that holds the button face.
    virtual void DrawFace(CMfxDC& dc, bool pressed, bool focused, bool disabled);
    // A mask of the pictures' size whose dark pixels keep the button's own face: the shown picture
    // is transparent there. None by default.
    virtual const CBitmap* GetFaceMask() const { return nullptr; }
    // Shows the picture of the control's present state.
    void Redraw();

private:
    CBitmap m_faces[kFaceCount];
    std::unique_ptr<QObject> m_watcher;
};
