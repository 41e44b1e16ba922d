// CTextImg: one line of text as a generated image, black only. The text belongs to the caller (the
// caption supplement), which outlives the image. The size is measured when the image is made; the
// glyphs are drawn into a one-bit bitmap for each render.
#pragma once

#include "engine/generated_img.h"
#include "engine/text_font.h"
#include "engine/text_raster.h"

class CTextImg : public CGeneratedImg {
public:
    // height: the cell height of the font. maxWidth: 0 for no limit; a narrower limit cuts the text at
    // the right (a limit below 1 leaves an image without area).
    CTextImg(const CString* text, const CTextFont* font, int height, int maxWidth);
    CTextImg(const CTextImg& other);

    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<CTextImg>(*this); }
    int GetColorModel() const override { return IMG_MODEL_BLACK; }
    int BeginRender(const CProfileBase* target, int flag) override;
    void EndRender() override;
    // 255 where the text is drawn, 0 on the background.
    const BYTE* GetRenderRow(int row) override;

    const CTextFont& GetFont() const { return m_font; }

private:
    const CString* m_text;
    CTextFont m_font;
    CTextBitmap m_bitmap;
};
