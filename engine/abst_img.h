// CAbstImg: the one interface that every image on a sheet stands behind (bitmaps, PostScript documents,
// generated images). It fixes the source colour profile shared between copies, the notifier and memory
// budget that long work reports to, and the coordinate model: source pixels, an optional crop in source
// pixels, a clockwise rotation in quarter turns and an output size in pixels.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/runtime_class.h"
#include "platform/base/tag_file.h"
#include "platform/base/win_types.h"

#include <cstdint>
#include <memory>

class CBitimParmsDescr;
class CColorTransform;
class CDscInfo;
class CImageProfile;
class CMemoryBudget;
class CProfileBase;
class CProgress;

// The image base chunk of a job file and its older form without data.
constexpr std::uint32_t TAG_IMAGEBASE = 0x54541053;
constexpr std::uint32_t TAG_IMAGEBASE_OLD = 0x5454100A;

// Colour models of GetColorModel. The single-ink models print on one device ink.
enum : int {
    IMG_MODEL_RGB = 0,
    IMG_MODEL_CMYK = 1,
    IMG_MODEL_BLACK = 2,
    IMG_MODEL_CYAN = 3,
    IMG_MODEL_MAGENTA = 4,
    IMG_MODEL_YELLOW = 5,
    IMG_MODEL_LAB = 6,
    IMG_MODEL_NCOLOR = 7,
};

class CAbstImg : public CObject {
    DECLARE_DYNAMIC(CAbstImg)

public:
    ~CAbstImg() override;
    CAbstImg& operator=(const CAbstImg&) = delete;

    // Row `row` of the cropped, rotated source at source resolution; its width in pixels through width
    // when not null. Null past the last row.
    virtual const BYTE* GetSourceRow(int row, int* width);
    // Bytes per pixel of GetSourceRow's rows, which a subclass may hand out before or after colour
    // conversion; GetChannelCount describes the rendered rows.
    virtual int GetSourceRowChannels() const;
    // The image's chunks in a job file; the handle of the first chunk written or read, 0 on failure.
    // Load is called with the first chunk current. The base's own definitions write and read the image
    // base chunks (keep-aspect flag, name, colour data, file name), which subclasses call.
    virtual int Save(CTagFile& file, int sharedNumber) = 0;
    virtual int Load(CTagFile& file) = 0;
    virtual std::unique_ptr<CAbstImg> Clone() const = 0;
    virtual CString GetSourceName() const = 0;
    // An image showing only r of this one, r in output pixels from the output's top-left corner.
    virtual std::unique_ptr<CAbstImg> CloneCropped(const CRect& r) const = 0;
    // The crop's size in source pixels, in output orientation.
    virtual void GetCroppedSize(CSize* out) const = 0;
    virtual void GetSourceSize(CSize* out) const = 0;
    virtual void SetSize(int cx, int cy, int keepAspect);
    virtual void GetSize(CSize* out) const = 0;
    // target: the printer (or monitor) profile the rows are for, or null. Non-zero on success.
    virtual int BeginRender(const CProfileBase* target, int flag) = 0;
    // Safe without a BeginRender before it.
    virtual void EndRender() = 0;
    // Output row `row`, GetChannelCount bytes per pixel; null on failure or user abort.
    virtual const BYTE* GetRenderRow(int row) = 0;
    virtual int IsValid() const = 0;
    // r in source pixels; enable 0 removes the crop.
    virtual void SetCrop(int enable, const CRect* r);
    // The crop in source pixels, non-zero when one is set; without one the whole source and 0.
    virtual int GetCrop(CRect* out) const;
    virtual int GetErrorCode() const;
    // Output pixels per source pixel, in output orientation.
    virtual double GetScaleX() const = 0;
    virtual double GetScaleY() const = 0;
    // flag 0: the image announces its total amount of work to the notifier itself.
    virtual void SetProgress(CProgress* progress, int flag);
    // owner: the image whose share the rows count against; null means this image.
    virtual void SetMemoryBudget(CMemoryBudget* budget, CAbstImg* owner);
    virtual void SetFileName(const CString& fileName);
    virtual const CString& GetFileName() const;
    // 0, 90, 180 or 270 degrees clockwise.
    virtual void SetRotation(int degrees) = 0;
    virtual int GetRotation() const = 0;
    // The expensive work before BeginRender. Non-zero on success.
    virtual int PrepareRaster();
    virtual int GetChannelCount() const;
    // Shares p (raising its count) and lets go of the current profile.
    virtual void SetProfile(CImageProfile* profile);
    virtual int GetColorModel() const;
    virtual void Scale(double factor);
    virtual CDscInfo* GetDscInfo() const;
    virtual int CanRotate() const;
    virtual int CanEditImportOptions() const;
    virtual CBitimParmsDescr* GetImportOptions() const;
    // Non-zero when the user confirmed new options and they were applied.
    virtual int EditImportOptions();
    // Sets the profile up for the colour model while its colour space is unset.
    virtual void UpdateProfile();
    virtual int HasEmbeddedProfile() const;
    virtual CString GetEmbeddedProfileName() const;
    // Output pixels to the source pixels that contribute to them.
    virtual void MapRectToPixels(const CRect& in, CRect* out) const;

    const CString& GetName() const { return m_name; }
    CImageProfile* GetProfile() const { return m_profile; }
    CColorTransform* GetTransform() const { return m_transform.get(); }
    CProgress* GetProgress() const { return m_progress; }
    CMemoryBudget* GetMemoryBudget() const { return m_budget; }
    int IsRendering() const { return m_rendering; }
    int GetKeepAspect() const { return m_keepAspect; }

    // r: source pixels relative to the crop's top-left corner in output orientation. crop: the current
    // crop in source pixels; receives r in source coordinates (unchanged at another rotation).
    void CropRectToSource(const CRect& r, CRect* crop) const;
    // The tail of every CloneCropped: the clone shares this profile and shows r of this image's crop.
    void ApplySubCrop(CAbstImg* clone, const CRect& r) const;

    // The process-wide image-event callback (none at start). RaiseImageEvent gives 1 without a callback
    // and for its answers 1 and 2 (2 removes the callback); 0 means the caller gives up.
    static void SetImageEventCallback(TAGFILECALLBACK callback);
    static TAGFILECALLBACK GetImageEventCallback();
    static int RaiseImageEvent(UINT event, std::intptr_t data);

protected:
    // A new, unset profile of its own.
    CAbstImg();
    // keepAspect, name, file name, notifier and budget; a profile copy of its own; no transform, not
    // rendering, no error.
    CAbstImg(const CAbstImg& other);

    CImageProfile* m_profile;  // never null; shared through its count
    CProgress* m_progress = nullptr;
    CMemoryBudget* m_budget = nullptr;
    std::unique_ptr<CColorTransform> m_transform;
    int m_rendering = 0;
    int m_error = 0;
    int m_keepAspect = 1;
    CString m_name;
    CString m_fileName;
};
