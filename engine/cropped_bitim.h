// CCroppedBitim: an importer's bitmap with a crop rectangle, a rotation by quarter turns (through a
// rotated row source) and a copy of the import options it was made with.
#pragma once

#include "engine/rotated_rows.h"
#include "platform/base/geometry.h"
#include "platform/image/bitim_base.h"

#include <memory>

class CCroppedBitim : public CBitimBase {
public:
    CCroppedBitim() = default;
    CCroppedBitim(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options);
    CCroppedBitim(const CCroppedBitim& other);
    ~CCroppedBitim() override;
    CCroppedBitim& operator=(const CCroppedBitim&) = delete;

    // Makes the bitmap anew: no crop, upright, a copy of the options. The result of CBitimBase::Create.
    BOOL Create(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options);

    // Opens the row source (its result is not used: a source that failed gives no rows), then the bits.
    BOOL OpenBits() override;
    void CloseBits() override;

    // Row `row` of the cropped, rotated bitmap; null outside it or when the row source fails.
    BYTE* GetRow(int row);

    // 90, 180 or 270 makes a row source of that turn; any other value turns back to 0.
    void SetRotation(int degrees);
    int GetRotation() const;
    void SetProgress(CProgress* progress, int flag);
    void SetMemoryBudget(CMemoryBudget* budget, const void* owner);

    // The bitmap's own options change; on success the stored copy follows. Returns the result.
    int ChangeOptions(const CBitimParmsDescr* newOptions);
    // A new copy of the options, or null; the caller owns it.
    CBitimParmsDescr* GetOptionsCopy() const;
    const CBitimParmsDescr* GetOptions() const { return m_options.get(); }

    // The crop that applies: the crop rectangle when cropped, else the whole bitmap.
    CRect GetEffectiveCrop() const;
    const CRect& GetCropRect() const { return m_crop; }
    int IsCropped() const { return m_cropped; }
    CRotatedRows* GetRotatedRows() const { return m_rotatedRows.get(); }

protected:
    // Crop or none. The rectangle is held inside the bitmap, so that no row source reads past it.
    void StoreCrop(int enable, const CRect& rect);
    // Holds a crop inside the bitmap again after its size changed.
    void FitCrop();

private:
    CRect m_crop;
    int m_cropped = 0;
    std::unique_ptr<CRotatedRows> m_rotatedRows;
    std::unique_ptr<CBitimParmsDescr> m_options;
};
