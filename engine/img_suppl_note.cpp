/*
 * Places a line of text above the owner's image as its caption. The top margin is reserved when
 * the parameters are set; Generate then fits the text to the owner's width and shifts it by the
 * left cut distance of the owner's crop marks. One font serves every note, so changing it affects
 * captions generated afterwards.
 */
#include "engine/img_suppl_note.h"

#include "engine/img_suppl_cut.h"
#include "engine/placed_img.h"
#include "engine/scale_length.h"
#include "engine/text_img.h"

IMPLEMENT_DYNCREATE(CImgSupplNote, CImgSuppl)

namespace {

// The font is created on first use, and callers get a reference to that single object.
CTextFont& CaptionFont() {
    static CTextFont font(CTextFont::FALLBACK_FACE, 0);
    return font;
}

}  // namespace

CImgSupplNote::CImgSupplNote(CPlacedImg* owner, const CString& caption, int32_t headingHeight, int32_t distance)
    : CImgSuppl(owner) {
    SetParameters(caption, headingHeight, distance);
}

void CImgSupplNote::SetParameters(const CString& caption, int32_t headingHeight, int32_t distance) {
    m_caption = caption;
    m_headingHeight = headingHeight;
    m_distance = distance;
    SetMargins(CRect(0, headingHeight + distance, 0, 0));
}

void CImgSupplNote::SetFont(const CTextFont* font) { CaptionFont() = font ? *font : CTextFont(CTextFont::FALLBACK_FACE, 0); }

const CTextFont& CImgSupplNote::GetFont() { return CaptionFont(); }

int CImgSupplNote::Generate() {
    if (!CImgSuppl::Generate() || m_caption.IsEmpty() || m_headingHeight <= 0 || !m_owner)
        return 1;
    int64_t xOffset = m_distance;
    if (const CImgSupplList* list = m_owner->GetSupplements()) {
        for (const auto& s : *list) {
            if (s->IsKindOf(RUNTIME_CLASS(CImgSupplCut))) {
                // Only the first crop mark supplement counts: distance 10 and a left cut of 5
                // start the text 15 right of the image edge, while a cut of -5 gives 5.
                xOffset += static_cast<const CImgSupplCut&>(*s).GetCutLeft();
                break;
            }
        }
    }
    // The text is cut at the owner's outer right edge; with no width left there is no caption (a width
    // of 0 would mean no limit at all).
    const int64_t available = int64_t(m_owner->GetOuter().Width()) - xOffset - m_owner->GetMargins().left;
    // An outer width of 500, an offset of 15 and a left margin of 30 leave 455.
    if (available <= 0 || available > INT32_MAX)
        return 1;
    auto text = std::make_unique<CTextImg>(&m_caption, &CaptionFont(), m_headingHeight, int(available));
    if (!text->IsValid())
        return 0;  // the font could not be loaded
    CSize size;
    text->GetSize(&size);
    const CRect& image = m_owner->GetImageRect();
    const int64_t x = image.left + xOffset;
    const int64_t y = int64_t(image.top) - size.cy - m_distance;
    if (x > INT32_MAX)
        return 1;
    // A text that would start above the sheet gets y = -1, which AddAt rejects, so the caption is
    // dropped while Generate still succeeds.
    AddAt(std::make_unique<CPlacedImg>(std::move(text), this), int32_t(x), int32_t(std::max<int64_t>(y, -1)));
    return 1;
}

std::unique_ptr<CImgSuppl> CImgSupplNote::Clone(CPlacedImg* newOwner) const {
    auto copy = std::make_unique<CImgSupplNote>();
    copy->SetOwner(newOwner);
    copy->m_caption = m_caption;
    copy->m_headingHeight = m_headingHeight;
    copy->m_distance = m_distance;
    copy->SetMargins(GetMargins());
    return copy;
}

void CImgSupplNote::Scale(double f) {
    m_headingHeight = ScaleTrunc(m_headingHeight, f);
    m_distance = ScaleTrunc(m_distance, f);
    CImgSuppl::Scale(f);
}
