// Base behaviour of the image object interface: profile sharing, the coordinate helpers and the
// process-wide image-event callback.
#include "engine/abst_img.h"

#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "platform/image/color_adapt.h"

#include <cmath>
#include <limits>

// Keeps the state that image objects have in common, writes and reads it as job-file chunks, and
// supplies default answers that a subclass may override. A rectangle starts in output pixels,
// MapRectToPixels turns it into source pixels relative to the crop, and CropRectToSource then
// places it in the whole source, which is how ApplySubCrop sets up a clone. Images may share one
// colour profile through its reference count, so each holder takes a reference and gives it back.
// The event callback is a single global, so setting or clearing it affects every image in the
// process.
IMPLEMENT_DYNAMIC(CAbstImg, CObject)

namespace {

TAGFILECALLBACK g_imageEventCallback = nullptr;

void HoldProfile(CImageProfile* profile) { profile->AddRef(); }

// The holder that brings the count to zero deletes the profile, so a caller must not use the
// pointer afterwards unless it holds another reference.
void DropProfile(CImageProfile* profile) {
    if (profile->ReleaseRef() == 0)
        delete profile;
}

// A pixel coordinate from a double, saturated to the 32-bit range (a scale of 0 gives infinities).
std::int32_t ToPixel(double value) {
    // NaN fails both range tests below and casting it to an integer is undefined, so it is caught
    // first. It arises from 0 / 0, a zero edge at a scale of 0.
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(value);
}

}  // namespace

CAbstImg::CAbstImg() : m_profile(new CImageProfile) { HoldProfile(m_profile); }

// The profile is duplicated, so changes to the copy's profile leave the original's alone;
// ApplySubCrop later swaps the duplicate for the shared one.
CAbstImg::CAbstImg(const CAbstImg& other)
    : CObject(),
      m_profile(new CImageProfile(*other.m_profile)),
      m_progress(other.m_progress),
      m_budget(other.m_budget),
      m_keepAspect(other.m_keepAspect),
      m_name(other.m_name),
      m_fileName(other.GetFileName()) {
    HoldProfile(m_profile);
}

CAbstImg::~CAbstImg() {
    // The transform is built from m_profile, so it goes before the reference does. Left to member
    // destruction, it would outlive this body and perhaps the profile.
    m_transform.reset();
    DropProfile(m_profile);
}

int CAbstImg::Save(CTagFile& file, int /*sharedNumber*/) {
    // The flag is stored low byte first whatever the machine's byte order: 1 becomes 1, 0, 0, 0.
    // Load reassembles it the same way.
    const std::uint8_t data[4] = {std::uint8_t(m_keepAspect), std::uint8_t(m_keepAspect >> 8),
                                  std::uint8_t(m_keepAspect >> 16), std::uint8_t(m_keepAspect >> 24)};
    const int handle = file.Save(CTag(TAG_IMAGEBASE, sizeof data), data);
    // Load reads the chunks in this order: base, name, colour data, file name. The first failure
    // stops the writing.
    if (!handle || !file.SaveCString(m_name) || !m_profile->Save(file) || !file.SaveCString(GetFileName()))
        return 0;
    return handle;
}

int CAbstImg::Load(CTagFile& file) {
    const CTag tag = file.GetCurrentTag();
    if (tag.tag != TAG_IMAGEBASE && tag.tag != TAG_IMAGEBASE_OLD) {
        file.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    // The older chunk carries no data, so m_keepAspect keeps its present value.
    if (tag.tag == TAG_IMAGEBASE) {
        const std::uint8_t* data = file.TagData(4);
        if (!data)
            return 0;
        m_keepAspect = int(std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
                           std::uint32_t(data[3]) << 24);
    }
    if (!file.LoadCString(m_name))
        return 0;
    // Colour data is optional and comes in two forms. A chunk of another kind is handed back
    // through NoNextTag, so that the file name can be read from it.
    const std::uint32_t next = file.NextTag().tag;
    if (CImageProfile::IsColorDataTag(next)) {
        if (!m_profile->Load(file))
            return 0;
    } else if (next == TAG_COLORADAPT) {
        CColorAdapt adapt;
        if (!adapt.Load(file))
            return 0;
        m_profile->SetColorAdapt(adapt);
    } else if (next) {
        file.NoNextTag();
    }
    CString fileName;
    // A missing file name alone is no failure: the old name stays, and only the file's error state
    // decides the result.
    if (file.LoadCString(fileName))
        SetFileName(fileName);
    return file.Error() ? 0 : tag.handle;
}

const BYTE* CAbstImg::GetSourceRow(int /*row*/, int* /*width*/) { return nullptr; }

int CAbstImg::GetSourceRowChannels() const { return 0; }

void CAbstImg::SetSize(int /*cx*/, int /*cy*/, int keepAspect) { m_keepAspect = keepAspect; }

void CAbstImg::SetCrop(int /*enable*/, const CRect* /*r*/) {}

int CAbstImg::GetCrop(CRect* out) const {
    CSize size;
    GetSourceSize(&size);
    *out = CRect(0, 0, size.cx, size.cy);
    return 0;
}

int CAbstImg::GetErrorCode() const { return m_error; }

void CAbstImg::SetProgress(CProgress* progress, int /*flag*/) { m_progress = progress; }

void CAbstImg::SetMemoryBudget(CMemoryBudget* budget, CAbstImg* /*owner*/) { m_budget = budget; }

void CAbstImg::SetFileName(const CString& fileName) { m_fileName = fileName; }

const CString& CAbstImg::GetFileName() const { return m_fileName; }

int CAbstImg::PrepareRaster() { return 1; }

int CAbstImg::GetChannelCount() const { return 3; }

void CAbstImg::SetProfile(CImageProfile* profile) {
    // Ignoring null keeps m_profile non-null, and passing the current profile leaves its count
    // unchanged.
    if (profile == nullptr || profile == m_profile)
        return;
    HoldProfile(profile);
    DropProfile(m_profile);
    m_profile = profile;
}

int CAbstImg::GetColorModel() const { return IMG_MODEL_RGB; }

void CAbstImg::Scale(double /*factor*/) {}

CDscInfo* CAbstImg::GetDscInfo() const { return nullptr; }

int CAbstImg::CanRotate() const { return 1; }

int CAbstImg::CanEditImportOptions() const { return 0; }

CBitimParmsDescr* CAbstImg::GetImportOptions() const { return nullptr; }

int CAbstImg::EditImportOptions() { return 0; }

void CAbstImg::UpdateProfile() {
    // A profile whose colour space is already set is left alone, so colour data read by Load
    // survives.
    if (m_profile->GetSignature() != ICC_NO_SIGNATURE)
        return;
    const int channels = GetChannelCount();
    switch (GetColorModel()) {
    case IMG_MODEL_RGB: m_profile->SetRgb(channels); break;
    case IMG_MODEL_CMYK: m_profile->SetCmyk(channels); break;
    case IMG_MODEL_LAB: m_profile->SetLab(channels); break;
    case IMG_MODEL_NCOLOR: m_profile->SetMultiChannel(channels); break;
    default: break;  // single-ink images have no source profile
    }
}

int CAbstImg::HasEmbeddedProfile() const { return 0; }

CString CAbstImg::GetEmbeddedProfileName() const { return CString(); }

void CAbstImg::MapRectToPixels(const CRect& in, CRect* out) const {
    const double sx = GetScaleX();
    const double sy = GetScaleY();
    // Rounding outwards keeps source pixels that are only partly covered: at a scale of 2, output
    // columns 3 to 5 become 1.5 to 2.5 and then 1 to 3.
    out->left = ToPixel(std::floor(in.left / sx));
    out->top = ToPixel(std::floor(in.top / sy));
    out->right = ToPixel(std::ceil(in.right / sx));
    out->bottom = ToPixel(std::ceil(in.bottom / sy));
}

void CAbstImg::CropRectToSource(const CRect& r, CRect* crop) const {
    const CRect c = *crop;
    switch (GetRotation()) {
    case 0: *crop = CRect(c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom); break;
    // After a clockwise quarter turn, output x runs up from the source's bottom edge and output y
    // runs right from its left edge. With crop (0, 0, 100, 50), r (10, 20, 30, 40) becomes (20,
    // 20, 40, 40).
    case 90: *crop = CRect(c.left + r.top, c.bottom - r.right, c.left + r.bottom, c.bottom - r.left); break;
    case 180: *crop = CRect(c.right - r.right, c.bottom - r.bottom, c.right - r.left, c.bottom - r.top); break;
    case 270: *crop = CRect(c.right - r.bottom, c.top + r.left, c.right - r.top, c.top + r.right); break;
    default: break;
    }
}

void CAbstImg::ApplySubCrop(CAbstImg* clone, const CRect& r) const {
    clone->SetProfile(m_profile);
    CRect crop;
    // The return value is not needed: without a crop this yields the whole source, and r is placed
    // relative to that.
    GetCrop(&crop);
    CropRectToSource(r, &crop);
    clone->SetCrop(1, &crop);
}

void CAbstImg::SetImageEventCallback(TAGFILECALLBACK callback) { g_imageEventCallback = callback; }

TAGFILECALLBACK CAbstImg::GetImageEventCallback() { return g_imageEventCallback; }

int CAbstImg::RaiseImageEvent(UINT event, std::intptr_t data) {
    if (g_imageEventCallback == nullptr)
        return 1;
    switch (g_imageEventCallback(event, data)) {
    case CALLBACK_CONTINUE: return 1;
    case CALLBACK_CONTINUE_QUIET: g_imageEventCallback = nullptr; return 1;
    default: return 0;
    }
}
