// Test images and helpers for the placed-image, sheet and supplement tests: an image with a source size,
// crop, rotation and scale whose instances are counted, so that a test sees every image freed once.
#pragma once

#include "engine/abst_img.h"
#include "engine/placed_img.h"

#include <memory>

class CountedImg : public CAbstImg {
public:
    explicit CountedImg(CSize source, const char* name = "img") : m_source(source), m_sourceName(name) { ++s_live; }
    CountedImg(const CountedImg& other)
        : CAbstImg(other), m_source(other.m_source), m_sourceName(other.m_sourceName), m_scale(other.m_scale),
          m_rotation(other.m_rotation), m_cropped(other.m_cropped), m_crop(other.m_crop) {
        ++s_live;
    }
    ~CountedImg() override { --s_live; }

    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<CountedImg>(*this); }
    CString GetSourceName() const override { return m_sourceName; }
    std::unique_ptr<CAbstImg> CloneCropped(const CRect& rOut) const override {
        CRect r;
        MapRectToPixels(rOut, &r);
        auto clone = std::make_unique<CountedImg>(*this);
        ApplySubCrop(clone.get(), r);
        return clone;
    }
    void GetCroppedSize(CSize* out) const override {
        CRect c;
        GetCrop(&c);
        *out = m_rotation % 180 ? CSize(c.Height(), c.Width()) : c.Size();
    }
    void GetSourceSize(CSize* out) const override { *out = m_source; }
    void GetSize(CSize* out) const override {
        CSize c;
        GetCroppedSize(&c);
        *out = CSize(int(c.cx * m_scale), int(c.cy * m_scale));
    }
    int Save(CTagFile&, int) override { return 0; }
    int Load(CTagFile&) override { return 0; }
    int BeginRender(const CProfileBase*, int) override { return 1; }
    void EndRender() override {}
    const BYTE* GetRenderRow(int) override { return nullptr; }
    int IsValid() const override { return 1; }
    void SetCrop(int enable, const CRect* r) override {
        m_cropped = enable != 0;
        if (r)
            m_crop = *r;
    }
    int GetCrop(CRect* out) const override {
        if (!m_cropped)
            return CAbstImg::GetCrop(out);
        *out = m_crop;
        return 1;
    }
    double GetScaleX() const override { return m_scale; }
    double GetScaleY() const override { return m_scale; }
    void SetRotation(int degrees) override { m_rotation = degrees; }
    int GetRotation() const override { return m_rotation; }
    void Scale(double f) override { m_scale *= f; }

    // For images read back from a file.
    void Reset(CSize source, const CString& name) {
        m_source = source;
        m_sourceName = name;
    }
    bool IsCropped() const { return m_cropped; }

    static int s_live;

private:
    CSize m_source;
    CString m_sourceName;
    double m_scale = 1.0;
    int m_rotation = 0;
    bool m_cropped = false;
    CRect m_crop;
};

inline int CountedImg::s_live = 0;

// A user's placed image of the given size with its outer top-left corner at (x, y).
inline CPlacedImg* NewPlaced(int x, int y, int cx, int cy, const char* name = "img") {
    auto* p = new CPlacedImg(std::make_unique<CountedImg>(CSize(cx, cy), name), nullptr);
    p->Offset(x, y);
    return p;
}
