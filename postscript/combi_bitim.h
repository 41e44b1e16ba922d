// CCombiBitim: the image object of a PostScript, EPS, DCS or PDF file. It owns the CPsDocument that scans
// the file, rips it into separation rasters and reads their rows, and adds what makes the document an image
// on a sheet: the output rectangle in device pixels, scale, crop and rotation, the OPI images the document
// only references (loaded as bitmap images and laid into the rows), the colour transform of a rendering,
// and progress and memory-budget bookkeeping.
//
// Coordinates: the crop is in device pixels at scale 1 and rotation 0 (the document's base rectangle);
// the output rectangle is the crop scaled, turned and placed in the document's current device pixels.
#pragma once

#include "engine/abst_img.h"
#include "engine/layout_rect.h"
#include "postscript/rip_raster_file.h"

#include <memory>
#include <vector>

class CDblRect;
class CImpLibMgr;
class COpiRowCompositor;
class COpiSubImage;
class CPsDocument;

// Error codes of the image besides the document's own (101-111).
enum : int {
    combiErrDocument = 3,    // the document failed without a code of its own
    combiErrOpiImport = 12,  // an OPI image cannot be imported
    combiErrOpiType = 13,    // an OPI image's file type is recognised but not importable
};

class CCombiBitim : public CAbstImg {
    DECLARE_DYNCREATE(CCombiBitim)

public:
    // Empty: no document (the job loader's start before Load).
    CCombiBitim();
    // resolution in dots per inch. cmyk is taken when useGivenCmyk is set, else the application's
    // raster-in-CMYK setting decides how a composite document is ripped.
    CCombiBitim(const CString& path, CImpLibMgr* importMgr, double resolution, int noCache = 0, int useGivenCmyk = 0,
                int cmyk = 0);
    // Keeps the source's colour model, so the copied profile stays right for it.
    CCombiBitim(const CCombiBitim& other);
    ~CCombiBitim() override;

    // Makes the class known to the job loader and the layers below (mark images, cut paths).
    static void Register();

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
    int PrepareRaster() override;
    int GetChannelCount() const override;
    void SetProfile(CImageProfile* profile) override;
    int GetColorModel() const override;
    void Scale(double factor) override;
    CDscInfo* GetDscInfo() const override;

    int CountRgbSubImages() const;
    int CountRgbCmykSubImages() const;
    int GetSubImageCount() const { return int(m_subImages.size()); }
    // Iteration over the sub-images' bitmap images: position 0 is the first; GetNextSubImage returns the
    // image at position (null when that sub-image has none) and advances it, to -1 after the last.
    int GetFirstSubImagePosition() const { return m_subImages.empty() ? -1 : 0; }
    CAbstImg* GetNextSubImage(int& position) const;
    // The document's bounding box in points, as the document gives it.
    void GetBoundingBox(CDblRect* out) const;
    // The document's base resolution in device pixels per point.
    double GetPointsPerPixel() const;

    CPsDocument* GetDocument() const { return m_document.get(); }
    const CLayoutRect& GetOutputRect() const { return m_outputRect; }
    const CLayoutRect& GetDeviceRect() const { return m_deviceRect; }
    const std::vector<std::unique_ptr<COpiSubImage>>& GetSubImages() const { return m_subImages; }
    CImpLibMgr* GetImportManager() const { return m_importMgr; }

private:
    friend class COpiRowCompositor;

    // Turns rows through the image's colour transform for the document's raster readers.
    class CTransformConverter : public CRipRowConverter {
    public:
        explicit CTransformConverter(CCombiBitim& owner) : m_owner(owner) {}
        void Convert(const BYTE* source, BYTE* destination, int count) override;

    private:
        CCombiBitim& m_owner;
    };

    // The document is made; everything the constructor does after that, with the CMYK flag given.
    void OpenDocument(int cmyk);
    void InitFromDocument();
    int LoadSubImages();
    void SetTypeText();
    void ReportDocumentError() const;
    // Scales in source orientation from a size in output orientation.
    void SetScale(double fx, double fy, int keepAspect);
    void ApplyScale();
    void RefreshDeviceRect();
    void RecomputeOutputRect();
    void LayoutSubImages();
    // The crop's size at scale 1, in output orientation; (0, 0) without a document.
    CSize CroppedSize() const;

    CString m_path;
    std::unique_ptr<CPsDocument> m_document;
    CLayoutRect m_outputRect;
    CLayoutRect m_deviceRect;
    std::vector<std::unique_ptr<COpiSubImage>> m_subImages;
    std::unique_ptr<COpiRowCompositor> m_compositor;
    int m_scaleKeepAspect = 1;
    double m_scaleX = 0;
    double m_scaleY = 0;
    CImpLibMgr* m_importMgr = nullptr;
    CLayoutRect m_crop;
    int m_cropped = 0;
    int m_rotation = 0;
    int m_separationMode = 0;
    // The document's converter slot: the transform's converter while a transform exists, else null.
    CRipRowConverter* m_converter = nullptr;
    CTransformConverter m_transformConverter{*this};
};
