// CAttrBitim: the image object of a raster file read through an importer plug-in. Its bitmap window
// adds crop, rotation and output size; rows are colour converted to the target through a
// CColorTransform and resampled to the output size by a CRowScaler. Colour conversion runs at the
// smaller resolution: after resampling when the output is smaller in both directions, else before.
#pragma once

#include "engine/abst_img.h"
#include "engine/bitim_window.h"
#include "engine/row_scaler.h"

#include <memory>
#include <vector>

class CImpLib;

// Fixed bytes a bitmap image registers in a memory budget besides its rows.
constexpr std::int64_t kBitimFixedBytes = 134072;

class CAttrBitim : public CAbstImg {
    DECLARE_DYNCREATE(CAttrBitim)

public:
    CAttrBitim() = default;
    CAttrBitim(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options);
    // At its physical size at the job's resolution (dots per inch), when the file gives its own.
    CAttrBitim(CImpLib* importer, const CString& fileName, double resolution, const CBitimParmsDescr* options);
    CAttrBitim(const CAttrBitim& other);
    ~CAttrBitim() override;

    const BYTE* GetSourceRow(int row, int* width) override;
    int GetSourceRowChannels() const override;
    int Save(CTagFile& file, int sharedNumber) override;
    int Load(CTagFile& file) override;
    std::unique_ptr<CAbstImg> Clone() const override;
    CString GetSourceName() const override;
    std::unique_ptr<CAbstImg> CloneCropped(const CRect& r) const override;
    void GetCroppedSize(CSize* out) const override;
    void GetSourceSize(CSize* out) const override;
    void SetSize(int cx, int cy, int keepAspect) override;
    void GetSize(CSize* out) const override;
    int BeginRender(const CProfileBase* target, int flag) override;
    void EndRender() override;
    const BYTE* GetRenderRow(int row) override;
    int IsValid() const override;
    void SetCrop(int enable, const CRect* r) override;
    int GetCrop(CRect* out) const override;
    double GetScaleX() const override;
    double GetScaleY() const override;
    void SetProgress(CProgress* progress, int flag) override;
    void SetMemoryBudget(CMemoryBudget* budget, CAbstImg* owner) override;
    void SetRotation(int degrees) override;
    int GetRotation() const override;
    int GetChannelCount() const override;
    int GetColorModel() const override;
    void Scale(double factor) override;
    int CanEditImportOptions() const override;
    CBitimParmsDescr* GetImportOptions() const override;
    int EditImportOptions() override;
    void UpdateProfile() override;
    int HasEmbeddedProfile() const override;
    CString GetEmbeddedProfileName() const override;
    void MapRectToPixels(const CRect& in, CRect* out) const override;

    const CBitimWindow& GetWindow() const { return m_window; }
    // Output smaller than the crop in both directions: rows are converted after resampling.
    bool IsReduced() const;
    // The converted row buffer of the current rendering (empty without a transform).
    std::size_t GetConvertBufferSize() const { return m_convert.size(); }
    const CRowScaler* GetScaler() const { return m_scaler.get(); }

private:
    // Converts source rows from row on as one band on the worker pool; the rows converted.
    int ConvertBand(int row);

    CBitimWindow m_window;
    std::vector<BYTE> m_convert;
    // Source rows converted ahead: rows m_bandFirst to m_bandFirst + m_bandRows - 1.
    std::vector<BYTE> m_bandSource;
    std::vector<BYTE> m_bandOutput;
    int m_bandFirst = 0;
    int m_bandRows = 0;
    std::unique_ptr<CRowScaler> m_scaler;
};
