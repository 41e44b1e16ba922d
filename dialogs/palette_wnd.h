// CPaletteWnd: a floating palette window that shows a bitmap stretched over its client area, at the
// bitmap's aspect ratio (see CPaletteFrame), with help requests passed on to its owner. The owner
// creates it, shows it and deletes the object when the window is gone; the window never deletes itself.
#pragma once

#include "dialogs/palette_frame.h"
#include "platform/ui/gdi_objects.h"

#include <memory>

class CPaletteWnd : public CPaletteFrame {
public:
    CPaletteWnd() = default;
    ~CPaletteWnd() override;

    // Takes the bitmap (null drops the old one). The content size comes from the first bitmap that
    // has one; a shown window repaints.
    void SetBitmap(std::unique_ptr<CBitmap> bitmap);
    const CBitmap* GetBitmap() const { return m_bitmap.get(); }

    // A popup of the content's size with title, owner (or none), style and extended style; FALSE
    // when there is no content yet or the window could not be made.
    virtual BOOL Create(const char* title, CWnd* owner, DWORD style, DWORD exStyle);

    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CBitmap> m_bitmap;
};
