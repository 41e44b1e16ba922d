// Images the program draws itself for the marks around placed images: CGeneratedImg is their base (a
// fixed size, one byte per pixel on one ink, one row buffer while rendering); CFlatImg fills every pixel
// with one value, CInkPatchImg on one of the four process inks, CCutMarkImg in black at full ink.
// Generated images live only while a sheet is printed or measured and are never stored in a job file.
#pragma once

#include "engine/abst_img.h"

#include <memory>

class CGeneratedImg : public CAbstImg {
public:
    ~CGeneratedImg() override = default;

    // Generated images have no chunk of their own: both fail.
    int Save(CTagFile& file, int sharedNumber) override;
    int Load(CTagFile& file) override;
    CString GetSourceName() const override;
    // A generated image cannot be cropped: null.
    std::unique_ptr<CAbstImg> CloneCropped(const CRect& r) const override;
    void GetCroppedSize(CSize* out) const override;
    void GetSourceSize(CSize* out) const override;
    // The size is fixed.
    void SetSize(int cx, int cy, int keepAspect) override;
    void GetSize(CSize* out) const override;
    // 0 for an image without area.
    int BeginRender(const CProfileBase* target, int flag) override;
    void EndRender() override;
    // Every row is the same row buffer; null outside the image or while not rendering.
    const BYTE* GetRenderRow(int row) override;
    int IsValid() const override;
    double GetScaleX() const override;
    double GetScaleY() const override;
    void SetRotation(int degrees) override;
    int GetRotation() const override;
    int GetChannelCount() const override;

protected:
    CGeneratedImg() = default;
    explicit CGeneratedImg(const CSize& size) : m_width(size.cx), m_height(size.cy) {}
    CGeneratedImg(const CGeneratedImg& other);

    BYTE* RowBuffer() { return m_rowBuffer.get(); }

    int m_width = 0;
    int m_height = 0;

private:
    std::unique_ptr<BYTE[]> m_rowBuffer;
};

class CFlatImg : public CGeneratedImg {
public:
    int BeginRender(const CProfileBase* target, int flag) override;
    int GetFillValue() const { return m_fillValue; }

protected:
    CFlatImg(const CSize& size, int fillValue) : CGeneratedImg(size), m_fillValue(fillValue) {}
    CFlatImg(const CFlatImg& other) = default;

    int m_fillValue = 0;
};

// A patch of one ink, numbered in the order of the single-ink models: 0 black, 1 cyan, 2 magenta,
// 3 yellow (colour models 2 to 5).
class CInkPatchImg : public CFlatImg {
public:
    CInkPatchImg(const CSize& size, int ink, int fillValue) : CFlatImg(size, fillValue), m_ink(ink) {}
    CInkPatchImg(const CInkPatchImg& other) = default;

    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<CInkPatchImg>(*this); }
    // The single-ink model of the patch's ink. Another ink has no single-ink model: such a patch reports
    // black and is not valid, so it is never printed as rows of the wrong colour model.
    int GetColorModel() const override;
    int IsValid() const override;
    int BeginRender(const CProfileBase* target, int flag) override;
    int GetInk() const { return m_ink; }

private:
    bool HasProcessInk() const { return m_ink >= 0 && m_ink <= 3; }

    int m_ink;
};

// A mark in black at full ink.
class CCutMarkImg : public CFlatImg {
public:
    explicit CCutMarkImg(const CSize& size) : CFlatImg(size, 255) {}
    CCutMarkImg(const CCutMarkImg& other) = default;

    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<CCutMarkImg>(*this); }
    int GetColorModel() const override { return IMG_MODEL_BLACK; }
};
