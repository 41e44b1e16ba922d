/*
 * Paints one bitmap stretched over a palette window whose proportions come from that bitmap.
 * SetBitmap has to supply a sized bitmap before Create is called, because CreatePalette makes no
 * window without a content size.
 */
#include "dialogs/palette_wnd.h"

#include "platform/ui/dc.h"
#include "platform/ui/dib_draw.h"

CPaletteWnd::~CPaletteWnd() { DestroyWindow(); }

void CPaletteWnd::SetBitmap(std::unique_ptr<CBitmap> bitmap) {
    m_bitmap = std::move(bitmap);
    // A later bitmap of another size leaves the content size alone and is stretched to the first
    // one's proportions.
    if (m_bitmap && (m_nContentWidth <= 0 || m_nContentHeight <= 0)) {
        const CSize size = m_bitmap->GetSize();
        m_nContentWidth = size.cx;
        m_nContentHeight = size.cy;
    }
    if (IsWindow()) Invalidate();
}

BOOL CPaletteWnd::Create(const char* title, CWnd* owner, DWORD style, DWORD exStyle) {
    return CreatePalette(title, owner, style, exStyle);
}

void CPaletteWnd::OnPaint() {
    CPaintDC dc(this);
    if (!m_bitmap) return;
    CRect client;
    GetClientRect(&client);
    DrawDib(&dc, client, CPackedDib(), m_bitmap.get());
}

LRESULT CPaletteWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMANDHELP) {
        CWnd* target = GetOwner();
        return target ? target->SendMessage(message, wParam, lParam) : 0;
    }
    return CPaletteFrame::WindowProc(message, wParam, lParam);
}
