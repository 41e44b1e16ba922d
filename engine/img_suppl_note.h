// CImgSupplNote: the caption of a placed image, one line of text in the shared caption font a distance
// above the image.
#pragma once

#include "engine/img_suppl.h"
#include "engine/text_font.h"
#include "platform/base/mfx_string.h"

class CImgSupplNote : public CImgSuppl {
    DECLARE_DYNCREATE(CImgSupplNote)

public:
    CImgSupplNote() : CImgSuppl(nullptr) {}
    CImgSupplNote(CPlacedImg* owner, const CString& caption, int32_t headingHeight, int32_t distance);

    // Nothing when the text is empty, when there is no width left beside the owner's left margin for it,
    // or when it would start above or left of the sheet.
    int Generate() override;
    std::unique_ptr<CImgSuppl> Clone(CPlacedImg* newOwner) const override;
    void Scale(double f) override;

    // The shared caption font; null gives the default face. Its height is the note's heading height.
    static void SetFont(const CTextFont* font);
    static const CTextFont& GetFont();

    const CMfxString& GetCaption() const { return m_caption; }
    int32_t GetHeadingHeight() const { return m_headingHeight; }
    int32_t GetDistance() const { return m_distance; }
    // For the job file reader; the margins are set with them.
    void SetParameters(const CString& caption, int32_t headingHeight, int32_t distance);

private:
    CMfxString m_caption;
    int32_t m_headingHeight = 0;
    int32_t m_distance = 0;
};
