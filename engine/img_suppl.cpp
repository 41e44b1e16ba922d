/*
 * Keeps the generated images of a supplement and combines the margins of several supplements into
 * one extent per side. A subclass's Generate starts with the base version, which clears the former
 * result, and then hands over its images through AddAt or AddGenerated. The list keeps its extents
 * in step as supplements are added or scaled; a margin changed directly on a supplement counts
 * only after RecalcExtents.
 */
#include "engine/img_suppl.h"

#include "engine/placed_img.h"
#include "engine/scale_length.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CImgSuppl, CObject)
IMPLEMENT_DYNAMIC(CImgSupplList, CObject)

CImgSuppl::CImgSuppl(const CImgSuppl& other, CPlacedImg* owner)
    : CObject(),
      m_owner(owner),
      m_marginLeft(other.m_marginLeft),
      m_marginTop(other.m_marginTop),
      m_marginRight(other.m_marginRight),
      m_marginBottom(other.m_marginBottom) {}

// The call is qualified because a subclass's override is no longer reachable while the base
// destructor runs.
CImgSuppl::~CImgSuppl() {
    if (m_generated)
        CImgSuppl::FreeGenerated();
}

int CImgSuppl::Generate() {
    FreeGenerated();
    m_generated = std::make_unique<CPlacedImgList>();
    return m_enabled;
}

void CImgSuppl::FreeGenerated() {
    if (!m_generated)
        return;
    while (!m_generated->IsEmpty())
        delete m_generated->RemoveAt(m_generated->GetHeadPosition());
    m_generated.reset();
}

void CImgSuppl::AddGenerated(std::unique_ptr<CPlacedImg> placed) {
    if (!m_generated)
        m_generated = std::make_unique<CPlacedImgList>();
    // The list stores raw pointers, so ownership passes here and ends in FreeGenerated.
    m_generated->AddTail(placed.release());
}

void CImgSuppl::AddAt(std::unique_ptr<CPlacedImg> generated, int32_t x, int32_t y) {
    if (x < 0 || y < 0)
        return;
    // Offset moves by a difference: an outer left edge at 5 and x = 20 give a shift of 15.
    generated->Offset(x - generated->GetOuter().left, y - generated->GetOuter().top);
    AddGenerated(std::move(generated));
}

void CImgSuppl::SetMargins(const CRect& m) {
    m_marginLeft = m.left;
    m_marginTop = m.top;
    m_marginRight = m.right;
    m_marginBottom = m.bottom;
}

void CImgSuppl::Scale(double f) {
    m_marginLeft = ScaleTrunc(m_marginLeft, f);
    m_marginTop = ScaleTrunc(m_marginTop, f);
    m_marginRight = ScaleTrunc(m_marginRight, f);
    m_marginBottom = ScaleTrunc(m_marginBottom, f);
}

void CImgSupplList::Add(std::unique_ptr<CImgSuppl> supplement) {
    const CRect m = supplement->GetMargins();
    m_left = std::max(m_left, m.left);
    m_top = std::max(m_top, m.top);
    m_right = std::max(m_right, m.right);
    m_bottom = std::max(m_bottom, m.bottom);
    m_items.push_back(std::move(supplement));
}

// other must be a different list, since Add grows m_items while the loop walks through other's.
void CImgSupplList::CopyFrom(CPlacedImg* owner, const CImgSupplList& other) {
    for (const auto& s : other.m_items)
        Add(s->Clone(owner));
    m_left = other.m_left;
    m_top = other.m_top;
    m_right = other.m_right;
    m_bottom = other.m_bottom;
}

void CImgSupplList::SetOwner(CPlacedImg* owner) {
    for (const auto& s : m_items)
        s->SetOwner(owner);
}

void CImgSupplList::RecalcExtents() {
    // Starting from 0 lets an extent shrink, which the maximum alone could not do after a
    // reduction.
    ResetExtents();
    for (const auto& s : m_items) {
        const CRect m = s->GetMargins();
        m_left = std::max(m_left, m.left);
        m_top = std::max(m_top, m.top);
        m_right = std::max(m_right, m.right);
        m_bottom = std::max(m_bottom, m.bottom);
    }
}

void CImgSupplList::Scale(double f) {
    for (const auto& s : m_items)
        s->Scale(f);
    RecalcExtents();
}
