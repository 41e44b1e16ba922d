/*
 * Produces images whose rows are all alike from a single row of memory. BeginRender allocates the
 * row, the flat images fill it once, and GetRenderRow then returns the same pointer for each row
 * inside the height until EndRender frees it. Rows can therefore be read only after a successful
 * BeginRender. Requests to scale, rotate, crop or store are ignored or answered with fixed values.
 */
#include "engine/generated_img.h"

#include <cstring>

// The row buffer is not copied, so a copy made during rendering needs its own BeginRender.
CGeneratedImg::CGeneratedImg(const CGeneratedImg& other)
    : CAbstImg(other), m_width(other.m_width), m_height(other.m_height) {}

int CGeneratedImg::Save(CTagFile& /*file*/, int /*sharedNumber*/) { return 0; }

int CGeneratedImg::Load(CTagFile& /*file*/) { return 0; }

CString CGeneratedImg::GetSourceName() const { return CString(); }

std::unique_ptr<CAbstImg> CGeneratedImg::CloneCropped(const CRect& /*r*/) const { return nullptr; }

void CGeneratedImg::GetCroppedSize(CSize* out) const { *out = CSize(m_width, m_height); }

void CGeneratedImg::GetSourceSize(CSize* out) const { *out = CSize(m_width, m_height); }

void CGeneratedImg::SetSize(int /*cx*/, int /*cy*/, int /*keepAspect*/) {}

void CGeneratedImg::GetSize(CSize* out) const { *out = CSize(m_width, m_height); }

int CGeneratedImg::BeginRender(const CProfileBase* /*target*/, int /*flag*/) {
    m_rowBuffer.reset();
    m_rendering = 0;
    if (m_width <= 0 || m_height <= 0)
        return 0;
    // make_unique clears the bytes, so a subclass that fills nothing renders zeros.
    m_rowBuffer = std::make_unique<BYTE[]>(size_t(GetChannelCount()) * size_t(m_width));
    m_rendering = 1;
    return 1;
}

void CGeneratedImg::EndRender() {
    m_rowBuffer.reset();
    m_rendering = 0;
}

const BYTE* CGeneratedImg::GetRenderRow(int row) {
    if (row < 0 || row >= m_height)
        return nullptr;
    return m_rowBuffer.get();
}

int CGeneratedImg::IsValid() const { return m_width > 0 && m_height > 0; }

double CGeneratedImg::GetScaleX() const { return 1.0; }

double CGeneratedImg::GetScaleY() const { return 1.0; }

void CGeneratedImg::SetRotation(int /*degrees*/) {}

int CGeneratedImg::GetRotation() const { return 0; }

int CGeneratedImg::GetChannelCount() const { return 1; }

int CFlatImg::BeginRender(const CProfileBase* target, int flag) {
    if (!CGeneratedImg::BeginRender(target, flag))
        return 0;
    // Only the low byte of the fill value counts: 300 fills with 44.
    std::memset(RowBuffer(), m_fillValue & 0xFF, size_t(m_width));
    return 1;
}

int CInkPatchImg::GetColorModel() const {
    switch (m_ink) {
    case 0: return IMG_MODEL_BLACK;
    case 1: return IMG_MODEL_CYAN;
    case 2: return IMG_MODEL_MAGENTA;
    case 3: return IMG_MODEL_YELLOW;
    default: return IMG_MODEL_BLACK;
    }
}

int CInkPatchImg::IsValid() const { return HasProcessInk() && CFlatImg::IsValid(); }

int CInkPatchImg::BeginRender(const CProfileBase* target, int flag) {
    // Another ink fails here before a row is allocated.
    return HasProcessInk() ? CFlatImg::BeginRender(target, flag) : 0;
}
