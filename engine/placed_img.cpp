/*
 * Keeps an image together with its place on the sheet: an image rectangle inside an outer
 * rectangle, the gap between them being the margins. The image itself decides the size, so each
 * change to it is followed by a new layout from the outer top-left corner. Supplements such as cut
 * marks, a note and an ink strip are created first, then generated, and their images can then be
 * merged into a sorted list. A tile also holds a counted reference to its group.
 */
#include "engine/placed_img.h"

#include "engine/abst_img.h"
#include "engine/img_suppl.h"
#include "engine/img_suppl_cut.h"
#include "engine/img_suppl_ink_control.h"
#include "engine/img_suppl_note.h"
#include "engine/placed_img_list.h"
#include "engine/print_marks.h"
#include "engine/scale_length.h"
#include "engine/tile_group.h"

#include <algorithm>

CPlacedImg::CPlacedImg() = default;

CPlacedImg::CPlacedImg(std::unique_ptr<CAbstImg> image, CImgSuppl* generator)
    : m_image(std::move(image)), m_generator(generator) {
    const CSize size = GetImageSize();
    m_outer = m_imageRect = CRect(0, 0, size.cx, size.cy);
}

// The copy gets its own image and supplements but shares the generator pointer. The tile group and
// index are not taken over, so the group's count stays as it is.
CPlacedImg::CPlacedImg(const CPlacedImg& other)
    : m_outer(other.m_outer),
      m_image(other.m_image ? other.m_image->Clone() : nullptr),
      m_imageRect(other.m_imageRect),
      m_generator(other.m_generator),
      m_registrationMark(other.m_registrationMark) {
    if (other.m_supplements) {
        m_supplements = std::make_unique<CImgSupplList>();
        m_supplements->CopyFrom(this, *other.m_supplements);
    }
}

// Cuts the tile out of the group's source image; without one the tile has no image. The reference
// added here is given back by the destructor.
CPlacedImg::CPlacedImg(CTileGroup* group, const CRect& tileRect, int tileIndex, const CImgSupplList* supplements)
    : m_tileGroup(group), m_tileIndex(tileIndex) {
    if (group->GetSource() && group->GetSource()->GetImage())
        m_image = group->GetSource()->GetImage()->CloneCropped(tileRect);
    group->AddRef();
    const CSize size = GetImageSize();
    m_outer = m_imageRect = CRect(0, 0, size.cx, size.cy);
    if (supplements) {
        m_supplements = std::make_unique<CImgSupplList>();
        m_supplements->CopyFrom(this, *supplements);
    }
}

CPlacedImg::~CPlacedImg() {
    if (m_tileGroup) {
        // A tile deleted while a sheet still lists it leaves that sheet first, so that neither the sheet
        // nor the group keeps a pointer to it.
        m_tileGroup->ForgetTile(this);
        // The release that brings the count to zero deletes the group, so the group must not be
        // touched after this.
        if (m_tileGroup->Release() == 0)
            delete m_tileGroup;
    }
    // Reset by hand so that the supplements go before the image, whatever order the members are
    // declared in.
    m_supplements.reset();
    m_image.reset();
}

void CPlacedImg::SetTile(CTileGroup* group, int index) {
    if (m_tileGroup && m_tileGroup->Release() == 0)
        delete m_tileGroup;
    m_tileGroup = group;
    m_tileIndex = index;
    if (group)
        group->AddRef();
}

void CPlacedImg::SetImage(std::unique_ptr<CAbstImg> image) { m_image = std::move(image); }

CSize CPlacedImg::GetImageSize() const {
    CSize size;
    if (m_image)
        m_image->GetSize(&size);
    return size;
}

void CPlacedImg::SetSupplements(std::unique_ptr<CImgSupplList> supplements) {
    m_supplements = std::move(supplements);
    if (m_supplements)
        m_supplements->SetOwner(this);
}

void CPlacedImg::Offset(int32_t dx, int32_t dy) {
    m_outer.OffsetRect(dx, dy);
    m_imageRect.OffsetRect(dx, dy);
}

// The layout takes its size from the image afterwards, not from cx and cy.
void CPlacedImg::SetSize(int cx, int cy, int keepAspect) {
    if (m_image)
        m_image->SetSize(cx, cy, keepAspect);
    Relayout();
}

void CPlacedImg::SetCrop(int enable, const CRect* r) {
    if (m_image)
        m_image->SetCrop(enable, r);
    Relayout();
}

void CPlacedImg::SetRotation(int degrees) {
    if (m_image)
        m_image->SetRotation(degrees);
    Relayout();
}

// Drops the margins: the outer rectangle shrinks to the image and keeps its top-left corner. A
// caller that wants margins has to set them again after a change of size, crop or rotation.
void CPlacedImg::Relayout() { SetMarginRect(CRect(0, 0, 0, 0)); }

// Builds both rectangles from the outer top-left corner, the image size and the margins. With the
// corner at (100, 50), an image of 200 by 80 and margins (5, 6, 7, 8), the image rectangle is
// (105, 56, 305, 136) and the outer one ends at (312, 144).
void CPlacedImg::SetMarginRect(const CRect& m) {
    const CSize size = GetImageSize();
    m_imageRect.left = m_outer.left + m.left;
    m_imageRect.top = m_outer.top + m.top;
    m_imageRect.right = m_imageRect.left + size.cx;
    m_imageRect.bottom = m_imageRect.top + size.cy;
    m_outer.right = m_imageRect.right + m.right;
    m_outer.bottom = m_imageRect.bottom + m.bottom;
}

void CPlacedImg::SetMargins(CSize s) { SetMargins(s.cx, s.cy, s.cx, s.cy); }

// No side gets less than the supplements need: asking for 10 where they extend 15 gives 15.
void CPlacedImg::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const CRect e = GetSupplementExtent();
    SetMarginRect(CRect(std::max(left, e.left), std::max(top, e.top), std::max(right, e.right),
                        std::max(bottom, e.bottom)));
}

CRect CPlacedImg::GetMargins() const {
    return CRect(m_imageRect.left - m_outer.left, m_imageRect.top - m_outer.top, m_outer.right - m_imageRect.right,
                 m_outer.bottom - m_imageRect.bottom);
}

CRect CPlacedImg::GetSupplementExtent() const { return m_supplements ? m_supplements->GetExtents() : CRect(); }

// Counts the image and its supplements but not wider margins that were set. An area height of 0
// means no limit on the height.
bool CPlacedImg::FitsInto(CSize area) const {
    const CSize size = GetImageSize();
    const CRect e = GetSupplementExtent();
    const int64_t width = int64_t(size.cx) + e.left + e.right;
    const int64_t height = int64_t(size.cy) + e.top + e.bottom;
    return area.cx >= width && (area.cy == 0 || area.cy >= height);
}

int CPlacedImg::IsInkControlEnabled() const {
    if (!m_supplements)
        return 0;
    // The first ink control supplement decides; later ones are not looked at.
    for (const auto& s : *m_supplements)
        if (s->IsKindOf(RUNTIME_CLASS(CImgSupplInkControl)))
            return s->IsEnabled();
    return 0;
}

CString CPlacedImg::GetCaption() const {
    CString caption = m_image ? m_image->GetSourceName() : CString();
    // The index counts from 0 and the caption from 1, so tile 0 ends in " [1]". A negative index
    // marks an image that is not a tile.
    if (m_tileIndex >= 0)
        caption += FormatString(" [%d]", m_tileIndex + 1);
    return caption;
}

// Replaces the existing supplements, but with the marks disabled it returns early and leaves them
// alone.
void CPlacedImg::CreateSupplements(const CPrintMarks& marks, const CRect* sideDistances) {
    if (!marks.marksEnabled)
        return;
    m_supplements = std::make_unique<CImgSupplList>();
    const int32_t d = marks.cutDistance;
    const CRect side = sideDistances ? *sideDistances : CRect(d, d, d, d);

    auto cut = std::make_unique<CImgSupplCut>(this, marks.cropMarkThickness, marks.cropMarkLength,
                                              marks.cropMarkDistance, side.left, side.top, side.right, side.bottom,
                                              marks.cropMarksInward);
    cut->SetEnabled(marks.marksEnabled);
    m_supplements->Add(std::move(cut));

    int32_t noteDistance = marks.cropMarkDistance;
    // A negative top distance beyond the crop mark distance pushes the note further out: distance
    // 5 and top -8 give 13, while top -3 leaves 5.
    if (side.top < 0 && -side.top > marks.cropMarkDistance)
        noteDistance = marks.cropMarkDistance - side.top;
    auto note = std::make_unique<CImgSupplNote>(this, GetCaption(), marks.headingHeight, noteDistance);
    note->SetEnabled(marks.marksEnabled);
    m_supplements->Add(std::move(note));

    // Negative side distances count as 0 here: width 10 with top 3 and bottom -2 gives 13.
    const int32_t offset = marks.inkStripWidth + std::max({0, side.top, side.bottom});
    auto strip = std::make_unique<CImgSupplInkControl>(this, marks.inkStripWidth, marks.inkStripLength,
                                                       marks.inkStripDistance, marks.inkPatchDistance, offset);
    strip->SetEnabled(marks.inkStripEnabled && marks.marksEnabled ? 1 : 0);
    m_supplements->Add(std::move(strip));
}

// Goes on after a failure so that the other supplements are still generated; 0 means at least one
// failed, and having none is a success.
int CPlacedImg::GenerateSupplements() {
    if (!m_supplements)
        return 1;
    int result = 1;
    for (const auto& s : *m_supplements)
        if (!s->Generate())
            result = 0;
    return result;
}

void CPlacedImg::FreeSupplements() {
    if (!m_supplements)
        return;
    for (const auto& s : *m_supplements)
        s->FreeGenerated();
}

// Only supplements that already hold generated images contribute, so GenerateSupplements has to
// run before this.
void CPlacedImg::AddSupplementImages(CPlacedImgList& list) const {
    if (!m_supplements)
        return;
    for (const auto& s : *m_supplements)
        if (const CPlacedImgList* generated = s->GetGenerated())
            for (CPlacedImg* item : *generated)
                list.InsertSorted(item, BeforeByImage);
}

void CPlacedImg::Scale(double f) {
    if (m_supplements)
        m_supplements->Scale(f);
    // Read before the outer corner moves, since the margins are differences between the two
    // rectangles.
    const CRect m = GetMargins();
    const CRect scaled(ScaleTrunc(m.left, f), ScaleTrunc(m.top, f), ScaleTrunc(m.right, f), ScaleTrunc(m.bottom, f));
    if (m_image)
        m_image->Scale(f);
    m_outer.left = ScaleTrunc(m_outer.left, f);
    m_outer.top = ScaleTrunc(m_outer.top, f);
    // The far edges follow from the scaled image's own size, so rounding cannot make the rectangle
    // and the image disagree.
    SetMarginRect(scaled);
}

// Sorts by top and then by left. Equal corners give false, so neither item counts as being before
// the other.
bool CPlacedImg::BeforeByOuter(const CPlacedImg& item, const CPlacedImg& element) {
    const CRect &a = item.m_outer, &b = element.m_outer;
    return b.top > a.top || (b.top == a.top && b.left > a.left);
}

bool CPlacedImg::BeforeByImage(const CPlacedImg& item, const CPlacedImg& element) {
    const CRect &a = item.m_imageRect, &b = element.m_imageRect;
    return b.top > a.top || (b.top == a.top && b.left > a.left);
}

// Unlike the other two, this holds for equal positions as well, so it is no strict ordering and
// cannot serve as a std::sort comparison.
bool CPlacedImg::BeforeByImageLeft(const CPlacedImg& item, const CPlacedImg& element) {
    return element.m_imageRect.left >= item.m_imageRect.left;
}
