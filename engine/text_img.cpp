/*
 * Turns a line of text into image rows: the constructor fixes the size, BeginRender draws the
 * bitmap, GetRenderRow expands it to bytes and EndRender drops it.
 */
#include "engine/text_img.h"

#include <cstring>

CTextImg::CTextImg(const CString* text, const CTextFont* font, int height, int maxWidth)
    : m_text(text), m_font(font ? *font : CTextFont()) {
    m_font.m_height = height;
    const CSize extent = m_text ? MeasureText(m_font, *m_text) : CSize(0, 0);
    m_width = extent.cx;
    m_height = extent.cy;
    if (maxWidth != 0 && maxWidth < m_width)
        m_width = maxWidth;
}

// The bitmap is not copied; a copy needs its own BeginRender.
CTextImg::CTextImg(const CTextImg& other) : CGeneratedImg(other), m_text(other.m_text), m_font(other.m_font) {}

int CTextImg::BeginRender(const CProfileBase* target, int flag) {
    m_bitmap = CTextBitmap();
    if (!m_text || !CGeneratedImg::BeginRender(target, flag))
        return 0;
    if (!RenderText(m_font, *m_text, m_width, m_height, &m_bitmap)) {
        // The base render has already begun and must be ended here.
        CGeneratedImg::EndRender();
        return 0;
    }
    std::memset(RowBuffer(), 0, size_t(m_width));
    return 1;
}

void CTextImg::EndRender() {
    m_bitmap = CTextBitmap();
    CGeneratedImg::EndRender();
}

const BYTE* CTextImg::GetRenderRow(int row) {
    BYTE* buffer = RowBuffer();
    // Outside a render the bitmap has height 0, so no row passes.
    if (!buffer || row < 0 || row >= m_bitmap.height)
        return nullptr;
    for (int x = 0; x < m_width; ++x)
        buffer[x] = m_bitmap.IsInk(x, row) ? 255 : 0;
    return buffer;
}
