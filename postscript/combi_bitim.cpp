// The PostScript image: construction from the document, geometry (scale, crop, rotation and the output
// rectangle), rendering through the row compositor, and the OPI sub-images' profiles.
#include "postscript/combi_bitim.h"

#include "colormgmt/app_settings.h"
#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "engine/attr_bitim.h"
#include "engine/document_images.h"
#include "engine/image_events.h"
#include "engine/memory_budget.h"
#include "platform/base/error_sink.h"
#include "platform/base/paths.h"
#include "platform/base/progress.h"
#include "platform/image/color_adapt.h"
#include "postscript/opi_row_compositor.h"
#include "postscript/opi_sub_image.h"
#include "postscript/ps_document.h"

#include <cmath>
#include <limits>

// Makes a PostScript, EPS, DCS or PDF document behave like a bitmap that can be scaled, cropped,
// turned and read row by row. Opening a document takes its device rectangle, loads its OPI
// sub-images and starts at scale 1 with the full rectangle as crop. Later geometry calls change
// only the crop, the two scales or the rotation, and derive the output rectangle afresh from
// these. Rendering runs between BeginRender and EndRender: the first sets up the colour transform,
// the sub-images, the separation rasters and the row compositor, and GetRenderRow then delivers
// rows until the second takes it all down. m_error is shared by these steps, and any code left in
// it keeps GetRenderRow from returning rows.
IMPLEMENT_DYNCREATE(CCombiBitim, CAbstImg)

namespace {

// Fixed bytes the image registers in a memory budget.
constexpr std::int64_t kCombiFixedBytes = 1024;
// The progress phase of ripping.
constexpr int kRipPhase = 3;

// Truncates toward zero and saturates at the int32 limits. Converting an out-of-range double or a
// NaN to an integer is undefined in C++, so extreme scales have to be caught before the cast; NaN
// becomes 0.
int32_t Clamp32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

bool Sideways(int rotation) { return rotation == 90 || rotation == 270; }

// What the cutter and the cut path need of document images.
class CDocumentImages : public IDocumentImages {
public:
    // The resolution is in dots per inch, as the image's constructor expects it.
    std::unique_ptr<CAbstImg> Create(const CString& path, CImpLibMgr* importerManager, double resolution) override {
        return std::make_unique<CCombiBitim>(path, importerManager, resolution);
    }
    // Fills box in the order left, bottom, right, top, in points. False means the image is not a
    // CCombiBitim, has no document, is a PDF or has no usable resolution; every test comes before
    // the first write, so box and pixelsPerPoint are then untouched.
    bool GetCutBox(const CAbstImg& image, double box[4], double* pixelsPerPoint) const override {
        const auto* document = dynamic_cast<const CCombiBitim*>(&image);
        const CDscInfo* info = document ? document->GetDscInfo() : nullptr;
        if (!info || info->IsPdf()) return false;
        CDblRect b;
        document->GetBoundingBox(&b);
        const double s = document->GetPointsPerPixel();
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // values.
        if (!(s > 0) || !std::isfinite(s)) return false;
        box[0] = b.left;
        box[1] = b.bottom;
        box[2] = b.right;
        box[3] = b.top;
        *pixelsPerPoint = s;
        return true;
    }
};

}  // namespace

// Reached through m_converter, which BeginRender points here only after the transform exists and
// EndRender clears before the transform goes.
void CCombiBitim::CTransformConverter::Convert(const BYTE* source, BYTE* destination, int count) {
    if (m_owner.m_transform) m_owner.m_transform->TransformRow(source, destination, count);
}

void CCombiBitim::Register() {
    // Static because only its address is handed over, and it has to outlive this call.
    static CDocumentImages images;
    SetDocumentImages(&images);
}

CCombiBitim::CCombiBitim() = default;

CCombiBitim::CCombiBitim(const CString& path, CImpLibMgr* importMgr, double resolution, int noCache, int useGivenCmyk,
                         int cmyk)
    : m_path(path), m_importMgr(importMgr) {
    m_name = SplitFileName(path.c_str());
    // The document gets the address of the m_converter slot, not its value, so a converter set
    // later in BeginRender is visible to it. Dividing by 72 turns dots per inch into pixels per
    // point: 144 dpi gives 2.
    m_document = std::make_unique<CPsDocument>(path.c_str(), &m_converter, resolution / 72.0, noCache);
    OpenDocument(useGivenCmyk ? cmyk : GetAppSettings().GetRasterCmyk());
}

CCombiBitim::CCombiBitim(const CCombiBitim& other)
    : CAbstImg(other), m_path(other.m_path), m_importMgr(other.m_importMgr) {
    // A source without a document yields an image without one, with geometry and error at their
    // defaults.
    if (!other.m_document) return;
    m_document = std::make_unique<CPsDocument>(*other.m_document, &m_converter);
    m_error = other.m_error;
    // The source's flag, not the current setting: the copied profile is made for the source's model.
    m_document->m_cmyk = other.m_document->m_cmyk;
    // Loads the sub-images anew and resets crop, rotation and, on success, scale, so the source's
    // geometry can only be copied after this call.
    InitFromDocument();
    m_crop = other.m_crop;
    m_cropped = other.m_cropped;
    SetRotation(other.m_rotation);
    m_scaleX = other.m_scaleX;
    m_scaleY = other.m_scaleY;
    m_scaleKeepAspect = other.m_scaleKeepAspect;
    // SetRotation above worked with the scales from before the copy; this recomputes everything
    // with the source's.
    ApplyScale();
    m_separationMode = m_document->GetSeparationMode();
    // Sub-images are paired by index, and both sizes are checked because a failed load can leave
    // either list shorter.
    for (size_t i = 0; i < m_subImages.size() && i < other.m_subImages.size(); ++i) {
        CAttrBitim* image = m_subImages[i]->GetImage();
        const CAttrBitim* source = other.m_subImages[i]->GetImage();
        if (image && source) *image->GetProfile() = *source->GetProfile();
    }
}

// The sub-images were made from pointers to placements the document owns, so they are destroyed
// before it.
CCombiBitim::~CCombiBitim() {
    EndRender();
    m_compositor.reset();
    m_subImages.clear();
    m_document.reset();
}

void CCombiBitim::OpenDocument(int cmyk) {
    if (m_document->m_error) ReportDocumentError();
    InitFromDocument();
    // The crop equals the output rectangle here, so this works out to scale 1. For an empty
    // rectangle only the base class takes the size.
    SetSize(m_outputRect.Width(), m_outputRect.Height(), 1);
    m_document->m_cmyk = cmyk;
    m_separationMode = m_document->GetSeparationMode();
    UpdateProfile();
    SetTypeText();
    if (CDscInfo* info = GetDscInfo()) {
        // The event carries a pointer to this local, which is valid only while the call runs.
        const CFontsEvent fonts{m_path, info->m_neededFonts};
        RaiseImageEvent(IMGEVENT_MISSING_FONTS, reinterpret_cast<std::intptr_t>(&fonts));
    }
}

void CCombiBitim::ReportDocumentError() const { ReportError("qeps error %d", m_document->m_error); }

// Leaves either a usable image or an empty output rectangle with m_error set. The document's own
// code is preferred over the general combiErrDocument.
void CCombiBitim::InitFromDocument() {
    m_outputRect = m_document->GetDeviceRect();
    if (m_outputRect.Width() <= 0 || m_outputRect.Height() <= 0) {
        m_error = m_document->m_error ? m_document->m_error : combiErrDocument;
    } else if (const int e = LoadSubImages()) {
        // Collapsing the rectangle is what makes IsValid report failure when an OPI image could
        // not be loaded; the crop set below becomes empty with it.
        m_outputRect.right = m_outputRect.left;
        m_outputRect.bottom = m_outputRect.top;
        m_error = e;
    } else {
        m_deviceRect = m_document->GetDeviceRect();
        m_scaleX = m_scaleY = 1.0;
    }
    m_rotation = 0;
    m_cropped = 0;
    m_crop = m_outputRect;
}

// Stops at the first failure and returns its code. The sub-images loaded before it stay in the
// list; the failing one is dropped.
int CCombiBitim::LoadSubImages() {
    m_subImages.clear();
    for (const auto& placement : m_document->m_placements) {
        auto sub = std::make_unique<COpiSubImage>(placement.get(), this);
        if (const int e = sub->Load()) return e;
        m_subImages.push_back(std::move(sub));
    }
    return 0;
}

void CCombiBitim::SetTypeText() {
    const CDscInfo& info = m_document->m_info;
    // Builds a description of several lines. An EPS with cyan and black plates and a spot plate
    // named Gold gives "Encapsulated PostScript", "DCS", "CK" and "+ Gold".
    CString text = info.IsPdf() ? "Portable Document Format" : info.IsEps() ? "Encapsulated PostScript" : "PostScript";
    if (info.m_docKind >= kDscOpiComments && info.m_docKind <= kDscOpiImages) {
        text += "\r\nOPI";
    } else if (info.m_docKind == kDscPlates) {
        text += "\r\nDCS\r\n";
        for (int i = 0; i < 4; ++i)
            if (info.m_plates.GetPlate(i)) text += CString("CMYK"[i]);
        // Indexes 0 to 3 are the process plates, so spot plates are looked up from 4 on.
        for (int i = 0; i < info.m_plates.GetSpotPlateCount(); ++i)
            if (const CPlateEntry* plate = info.m_plates.GetPlate(4 + i)) text += CString("\r\n+ ") + plate->m_name;
    }
    SetFileName(text);
}

std::unique_ptr<CAbstImg> CCombiBitim::Clone() const { return std::make_unique<CCombiBitim>(*this); }

CString CCombiBitim::GetSourceName() const { return m_path; }

std::unique_ptr<CAbstImg> CCombiBitim::CloneCropped(const CRect& r) const {
    CRect pixels;
    MapRectToPixels(r, &pixels);
    auto clone = std::make_unique<CCombiBitim>(*this);
    ApplySubCrop(clone.get(), pixels);
    for (size_t i = 0; i < clone->m_subImages.size() && i < m_subImages.size(); ++i) {
        CAttrBitim* image = clone->m_subImages[i]->GetImage();
        const CAttrBitim* source = m_subImages[i]->GetImage();
        // The copy constructor has already assigned the profile's contents; this goes through
        // SetProfile as well.
        if (image && source) image->SetProfile(source->GetProfile());
    }
    return clone;
}

// A crop of 800 by 600 turned by 90 degrees counts as 600 by 800.
CSize CCombiBitim::CroppedSize() const {
    const CSize size(m_crop.Width(), m_crop.Height());
    return Sideways(m_rotation) ? CSize(size.cy, size.cx) : size;
}

void CCombiBitim::GetCroppedSize(CSize* out) const { *out = CroppedSize(); }

void CCombiBitim::GetSourceSize(CSize* out) const {
    *out = m_document ? CSize(m_document->m_baseRect.Width(), m_document->m_baseRect.Height()) : CSize(0, 0);
}

void CCombiBitim::SetSize(int cx, int cy, int keepAspect) {
    CAbstImg::SetSize(cx, cy, keepAspect);
    // A zero in either argument leaves the scale alone, even with keepAspect, where cy is
    // otherwise ignored.
    if (cx == 0 || cy == 0) return;
    const CSize cropped = CroppedSize();
    // An invalid document has nothing to scale against.
    if (!m_document || cropped.cx <= 0 || cropped.cy <= 0) return;
    const double fx = double(cx) / cropped.cx;
    // With keepAspect the height follows from the width: a 400 by 300 crop set to a width of 200
    // gets 0.5 both ways and becomes 200 by 150.
    const double fy = keepAspect ? fx : double(cy) / cropped.cy;
    SetScale(fx, fy, keepAspect);
}

// Swaps the factors for a sideways image. A 400 by 300 crop at 90 degrees measures 300 by 400;
// asking for 600 by 400 gives fx 2 and fy 1, stored as m_scaleX 1 and m_scaleY 2. The crop then
// scales to 400 by 600 and turns into 600 by 400.
void CCombiBitim::SetScale(double fx, double fy, int keepAspect) {
    m_scaleX = Sideways(m_rotation) ? fy : fx;
    m_scaleY = Sideways(m_rotation) ? fx : fy;
    m_scaleKeepAspect = keepAspect;
    ApplyScale();
}

void CCombiBitim::ApplyScale() {
    if (!m_document) return;
    m_document->SetScale(m_scaleX, m_scaleY);
    // Must come between the document's new scale and RecomputeOutputRect, which uses the device
    // rectangle's size to place a turned image.
    RefreshDeviceRect();
    RecomputeOutputRect();
    LayoutSubImages();
}

void CCombiBitim::RefreshDeviceRect() { m_deviceRect = m_document->GetDeviceRect(); }

// Works from the unscaled crop each time, so rounding does not add up over repeated scaling.
void CCombiBitim::RecomputeOutputRect() {
    CLayoutRect r;
    r.left = Clamp32(std::trunc(m_crop.left * m_scaleX));
    // The width is rounded by itself and added to the left edge, so it does not depend on the
    // crop's position: 101 pixels at scale 0.5 become 51 whether the crop starts at 100 or at 101.
    r.right = Clamp32(double(r.left) + std::floor(m_crop.Width() * m_scaleX + 0.5));
    r.top = Clamp32(std::trunc(m_crop.top * m_scaleY));
    r.bottom = Clamp32(double(r.top) + std::floor(m_crop.Height() * m_scaleY + 0.5));
    if (m_rotation != 0) {
        r.Rotate(m_rotation);
        // Shifts the turned rectangle by the device width at 90 and 180 degrees and by the device
        // height at 180 and 270. m_deviceRect therefore has to belong to the current rotation and
        // scale.
        const int32_t dx = m_rotation == 90 || m_rotation == 180 ? m_deviceRect.Width() : 0;
        const int32_t dy = m_rotation == 180 || m_rotation == 270 ? m_deviceRect.Height() : 0;
        r.Offset(dx, dy);
    }
    m_outputRect = r;
}

void CCombiBitim::LayoutSubImages() {
    for (auto& sub : m_subImages) sub->Layout();
}

void CCombiBitim::GetSize(CSize* out) const { *out = CSize(m_outputRect.Width(), m_outputRect.Height()); }

int CCombiBitim::BeginRender(const CProfileBase* target, int flag) {
    // Ends a rendering still open, so callers may begin again without ending first.
    EndRender();
    if (!m_document) {
        m_error = combiErrDocument;
        return 0;
    }
    // Set before anything is opened, so that EndRender also cleans up after a failed start.
    m_rendering = 1;
    if (target != nullptr || flag) {
        m_transform = std::make_unique<CColorTransform>(m_profile, target, nullptr, 0);
        m_converter = &m_transformConverter;
    }
    // Asked only after the transform is made, because the count then is that of the transform's
    // output.
    const int channels = GetChannelCount();
    for (auto& sub : m_subImages)
        if (!sub->BeginRender(target, flag, channels)) break;
    const int result = m_document->OpenSeparationRasters(channels);
    if (result) {
        // The rasters could be opened, so an earlier rip or raster error is out of date; left in
        // place it would make GetRenderRow refuse every row. Other codes stay.
        if (m_error == psErrRipFailed || m_error == psErrRasterFile) m_error = 0;
        m_compositor = std::make_unique<COpiRowCompositor>(*this);
    } else {
        m_error = m_document->m_error ? m_document->m_error : combiErrDocument;
    }
    return result;
}

void CCombiBitim::EndRender() {
    // Makes repeated calls harmless, as BeginRender and the destructor both call this
    // unconditionally.
    if (!m_rendering) return;
    m_rendering = 0;
    m_compositor.reset();
    // Cleared before the transform is destroyed, so the document's slot does not lead to a
    // converter without one.
    m_converter = nullptr;
    m_transform.reset();
    if (m_document) m_document->CloseSeparationRasters();
    for (auto& sub : m_subImages) sub->EndRender();
}

// Null means the progress receiver asked to stop, an error is pending, no rendering is open or the
// row is out of range.
const BYTE* CCombiBitim::GetRenderRow(int row) {
    if (m_progress != nullptr) {
        PRGAMOUNT amount;
        // Advances once per 16 rows, in the unit of SetProgress's total. At width 1600, row 40
        // gives 1600 * 2 / 16 = 200; for 800 rows the total is 800 * 100 / 16 = 5000. The 64-bit
        // cast keeps large products from overflowing.
        amount.amount = std::int64_t(m_outputRect.Width()) * (row / 16) / 16;
        if (m_progress->MemberNotify(this, CProgress::idDone, amount) == 0) return nullptr;
    }
    if (m_error != 0 || !m_compositor || row < 0 || row >= m_outputRect.Height()) return nullptr;
    return m_compositor->BuildRow(row);
}

// Looks at the rectangle alone, not at m_error, so a failed rip does not make the image invalid,
// while a scale that rounds a side to 0 does.
int CCombiBitim::IsValid() const { return m_outputRect.Width() > 0 && m_outputRect.Height() > 0; }

// Enabling without a rectangle counts as switching the crop off. That restores the whole base
// rectangle, and does nothing when no crop was set.
void CCombiBitim::SetCrop(int enable, const CRect* r) {
    if (enable && r) {
        m_crop = *r;
        m_cropped = 1;
    } else if (m_cropped) {
        CSize source;
        GetSourceSize(&source);
        m_crop = CLayoutRect(0, 0, source.cx, source.cy);
        m_cropped = 0;
    } else {
        return;
    }
    // The scale is kept, so the output size changes with the crop: 400 by 300 at 0.5 gives 200 by
    // 150. The document is not told, so m_deviceRect stays valid.
    RecomputeOutputRect();
    LayoutSubImages();
}

// Fills out in either case; the return value tells whether a crop was set.
int CCombiBitim::GetCrop(CRect* out) const {
    *out = m_crop;
    return m_cropped;
}

// Undoes the swap of SetScale, so callers get the factor along the output's own axis.
double CCombiBitim::GetScaleX() const { return Sideways(m_rotation) ? m_scaleY : m_scaleX; }

double CCombiBitim::GetScaleY() const { return Sideways(m_rotation) ? m_scaleX : m_scaleY; }

// Null detaches the receiver everywhere and sends no total.
void CCombiBitim::SetProgress(CProgress* progress, int flag) {
    m_progress = progress;
    for (auto& sub : m_subImages)
        if (sub->GetImage()) sub->GetImage()->SetProgress(progress, flag);
    if (m_document) m_document->m_progress = progress;
    if (progress == nullptr) return;
    PRGAMOUNT total;
    if (flag) {
        // With flag set the ripping phase is announced in place of an amount of rows.
        total.phase = kRipPhase;
    } else {
        total.amount = std::int64_t(m_outputRect.Height()) * (m_outputRect.Width() / 16) / 16;
    }
    progress->MemberNotify(this, CProgress::idTotal, total);
}

void CCombiBitim::SetMemoryBudget(CMemoryBudget* budget, CAbstImg* owner) {
    // Sub-images are registered under the same owner as this image, or under this image when none
    // is given.
    CAbstImg* who = owner ? owner : this;
    m_budget = budget;
    for (auto& sub : m_subImages)
        if (sub->GetImage()) sub->GetImage()->SetMemoryBudget(budget, who);
    if (budget != nullptr) budget->Register(this, who, kCombiFixedBytes, 0);
}

// The scales belong to the source's axes and need no change. The document is turned first, so that
// the refreshed device rectangle is right for RecomputeOutputRect.
void CCombiBitim::SetRotation(int degrees) {
    m_rotation = degrees;
    if (!m_document) return;
    m_document->SetRotation(degrees);
    RefreshDeviceRect();
    LayoutSubImages();
    RecomputeOutputRect();
}

int CCombiBitim::GetRotation() const { return m_rotation; }

int CCombiBitim::PrepareRaster() {
    if (m_progress != nullptr) {
        PRGAMOUNT amount;
        amount.phase = kRipPhase;
        m_progress->MemberNotify(this, CProgress::idDone, amount);
    }
    // An earlier user abort is no reason not to try again.
    if (m_error == psErrRipFailed) m_error = 0;
    // Returns 0 without a document, else the document's own result.
    return m_document ? m_document->RipPlates() : 0;
}

// The answer can change between BeginRender and EndRender, while a transform exists. Without a
// document it is 3.
int CCombiBitim::GetChannelCount() const {
    if (m_transform) return m_transform->GetOutputChannelCount();
    return m_document ? m_document->GetChannelCount() : 3;
}

// Only the colour adaptation is passed on; otherwise the sub-images keep their own profiles.
void CCombiBitim::SetProfile(CImageProfile* profile) {
    CAbstImg::SetProfile(profile);
    if (profile == nullptr) return;
    for (auto& sub : m_subImages)
        if (sub->GetImage()) sub->GetImage()->GetProfile()->SetColorAdapt(profile->GetColorAdapt());
}

// The mode read when the document was opened or copied, not asked from it again.
int CCombiBitim::GetColorModel() const { return m_separationMode; }

// Multiplies the current scale instead of replacing it: 0.5 scaled by 2 is back at 1. One factor
// serves both axes, so a sideways image needs no swap.
void CCombiBitim::Scale(double factor) {
    m_scaleX *= factor;
    m_scaleY *= factor;
    if (!m_document) return;
    m_document->SetRotation(m_rotation);
    ApplyScale();
}

// Points into the document, so it is valid only as long as this image keeps it.
CDscInfo* CCombiBitim::GetDscInfo() const { return m_document ? &m_document->m_info : nullptr; }

int CCombiBitim::CountRgbSubImages() const {
    int count = 0;
    for (const auto& sub : m_subImages)
        if (sub->GetImage() && sub->GetImage()->GetColorModel() == IMG_MODEL_RGB) ++count;
    return count;
}

int CCombiBitim::CountRgbCmykSubImages() const {
    int count = 0;
    for (const auto& sub : m_subImages) {
        const int model = sub->GetImage() ? sub->GetImage()->GetColorModel() : -1;
        if (model == IMG_MODEL_RGB || model == IMG_MODEL_CMYK) ++count;
    }
    return count;
}

// With three sub-images position runs 0, 1, 2, -1. A loop has to test position, not the result,
// since null may also be a sub-image without a bitmap.
CAbstImg* CCombiBitim::GetNextSubImage(int& position) const {
    if (position < 0 || position >= int(m_subImages.size())) {
        position = -1;
        return nullptr;
    }
    CAbstImg* image = m_subImages[size_t(position)]->GetImage();
    position = position + 1 < int(m_subImages.size()) ? position + 1 : -1;
    return image;
}

void CCombiBitim::GetBoundingBox(CDblRect* out) const { *out = m_document ? m_document->m_info.m_boundingBox : CDblRect(); }

// The 0.0 given without a document is a value GetCutBox rejects.
double CCombiBitim::GetPointsPerPixel() const { return m_document ? m_document->m_resolution : 0.0; }
