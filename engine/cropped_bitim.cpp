// Crop, rotation and import options of a bitmap window.
#include "engine/cropped_bitim.h"

#include <algorithm>

// The base is built first, so GetWidth and GetHeight already describe the loaded bitmap when the
// crop is set to all of it.
CCroppedBitim::CCroppedBitim(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options)
    : CBitimBase(importer, fileName.c_str(), options),
      m_crop(0, 0, GetWidth(), GetHeight()),
      m_options(options ? options->CreateCopy() : nullptr) {}

CCroppedBitim::CCroppedBitim(const CCroppedBitim& other)
    : CBitimBase(other),
      m_crop(other.m_crop),
      m_cropped(other.m_cropped),
      m_rotatedRows(other.m_rotatedRows ? other.m_rotatedRows->CreateFor(this) : nullptr),
      m_options(other.m_options ? other.m_options->CreateCopy() : nullptr) {}

BOOL CCroppedBitim::Create(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options) {
    // Dropped before the bitmap is replaced, so the source does not outlive the pixels it was made
    // for; this also turns the image upright.
    m_rotatedRows.reset();
    const BOOL created = CBitimBase::Create(importer, fileName.c_str(), options);
    m_cropped = 0;
    m_crop = CRect(0, 0, GetWidth(), GetHeight());
    m_options.reset(options ? options->CreateCopy() : nullptr);
    return created;
}

CCroppedBitim::~CCroppedBitim() {
    m_options.reset();
    m_rotatedRows.reset();
}

BOOL CCroppedBitim::OpenBits() {
    if (m_rotatedRows)
        m_rotatedRows->Open();
    return CBitimBase::OpenBits();
}

void CCroppedBitim::CloseBits() {
    if (m_rotatedRows)
        m_rotatedRows->Close();
    CImpLibBitim::CloseBits();
}

CRect CCroppedBitim::GetEffectiveCrop() const {
    return m_cropped ? m_crop : CRect(0, 0, GetWidth(), GetHeight());
}

BYTE* CCroppedBitim::GetRow(int row) {
    if (m_rotatedRows)
        return m_rotatedRows->GetRow(row);
    if (!m_cropped)
        return GetRowAddress(row);
    // Rows count from the crop's top: with a crop from 10 to 30, row 5 is bitmap row 15 and row 20
    // is already null.
    if (row < 0 || row >= m_crop.bottom - m_crop.top)
        return nullptr;
    BYTE* p = GetRowAddress(row + m_crop.top);
    return p ? p + std::size_t(m_crop.left) * std::size_t(GetBytesPerPixel()) : nullptr;
}

void CCroppedBitim::SetRotation(int degrees) {
    if (degrees == GetRotation())
        return;
    // SetProgress and SetMemoryBudget forward to the present source and store nothing here, so a
    // new source needs them called again after the rotation is set.
    m_rotatedRows.reset();
    switch (degrees) {
    case 90: m_rotatedRows = std::make_unique<CRotatedRows90>(this); break;
    case 180: m_rotatedRows = std::make_unique<CRotatedRows180>(this); break;
    case 270: m_rotatedRows = std::make_unique<CRotatedRows270>(this); break;
    default: break;
    }
}

int CCroppedBitim::GetRotation() const { return m_rotatedRows ? m_rotatedRows->GetRotation() : 0; }

void CCroppedBitim::SetProgress(CProgress* progress, int flag) {
    if (m_rotatedRows)
        m_rotatedRows->SetProgress(progress, flag);
}

void CCroppedBitim::SetMemoryBudget(CMemoryBudget* budget, const void* owner) {
    if (m_rotatedRows)
        m_rotatedRows->SetMemoryBudget(budget, owner);
}

int CCroppedBitim::ChangeOptions(const CBitimParmsDescr* newOptions) {
    const int result = ChangeBitimOptions(newOptions);
    if (result) {
        // The copy is made before the old options are freed, so newOptions can still be read here
        // when it came from GetOptions.
        m_options.reset(newOptions ? newOptions->CreateCopy() : nullptr);
        FitCrop();
    }
    return result;
}

CBitimParmsDescr* CCroppedBitim::GetOptionsCopy() const { return m_options ? m_options->CreateCopy() : nullptr; }

void CCroppedBitim::StoreCrop(int enable, const CRect& rect) {
    m_cropped = enable ? 1 : 0;
    // Switching the crop off forgets the rectangle, so switching it on again needs a new one.
    m_crop = enable ? rect : CRect(0, 0, GetWidth(), GetHeight());
    FitCrop();
}

void CCroppedBitim::FitCrop() {
    if (!m_cropped) {
        m_crop = CRect(0, 0, GetWidth(), GetHeight());
        return;
    }
    // Within the bitmap, and never turned inside out (an empty crop keeps its corner).
    CRect c = m_crop;
    // Left and top go first because they are the lower bounds for right and bottom. At width 100,
    // left 120 and right 150 both become 100; left 40 with right 20 gives 40 and 40.
    c.left = std::clamp(c.left, 0, GetWidth());
    c.top = std::clamp(c.top, 0, GetHeight());
    c.right = std::clamp(c.right, c.left, GetWidth());
    c.bottom = std::clamp(c.bottom, c.top, GetHeight());
    m_crop = c;
}
