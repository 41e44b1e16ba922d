// The bitmap image: sizes, rendering and the import options of a raster file.
#include "engine/attr_bitim.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "engine/memory_budget.h"
#include "platform/base/progress.h"
#include "platform/image/imp_lib.h"

// Renders a cropped and rotated bitmap row by row at its output size and in the target's colours.
// BeginRender opens the window's bits and creates the colour transform and the scaler,
// GetRenderRow pulls rows from the scaler, and EndRender releases it all. The scaler is given this
// image as its source, and GetSourceRow serves the window's rows. IsReduced decides whether
// colours are converted there, in bands, or in GetRenderRow after scaling. Crop and size must
// therefore stay unchanged during a rendering, because buffers and scaler are set up from them.
IMPLEMENT_DYNCREATE(CAttrBitim, CAbstImg)

CAttrBitim::CAttrBitim(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options)
    : m_window(importer, fileName, options) {
    m_name = m_window.GetDisplayName();
    if (m_window.IsValid()) {
        SetFileName(m_window.GetDescription());
        UpdateProfile();
    }
}

CAttrBitim::CAttrBitim(CImpLib* importer, const CString& fileName, double resolution, const CBitimParmsDescr* options)
    : CAttrBitim(importer, fileName, options) {
    const double r = m_window.GetResolution();
    if (!m_window.IsValid() || !(r > 0))
        return;
    CSize cropped;
    GetCroppedSize(&cropped);
    // A crop 600 pixels wide at 300 dpi becomes 600 / 300 * 1200 = 2400 pixels for a 1200 dpi job.
    // As the aspect is kept, SetSize works the height out again from the width.
    SetSize(int(cropped.cx / r * resolution), int(cropped.cy / r * resolution), 1);
}

// Transform, scaler and band buffers are not copied, so the copy needs its own BeginRender even if
// the original is rendering.
CAttrBitim::CAttrBitim(const CAttrBitim& other) : CAbstImg(other), m_window(other.m_window) {}

// The base destructor can no longer reach this override, so an open rendering has to be closed
// here.
CAttrBitim::~CAttrBitim() { EndRender(); }

bool CAttrBitim::IsReduced() const {
    // Both directions must shrink: a 1000 x 1000 crop going to 500 x 1000 is not reduced, and its
    // source rows are converted before scaling.
    return m_window.GetOutputWidth() < m_window.GetCroppedWidth() &&
           m_window.GetOutputHeight() < m_window.GetCroppedHeight();
}

const BYTE* CAttrBitim::GetSourceRow(int row, int* width) {
    const int w = m_window.GetCroppedWidth();
    if (width)
        *width = w;
    if (row < 0 || row >= m_window.GetCroppedHeight())
        return nullptr;
    if (!m_transform || IsReduced())
        return m_window.GetRow(row);
    // An empty band (m_bandRows 0) contains no row, so resetting that count forces a new
    // conversion. Reading downwards with rows 0 to 31 held, row 32 converts rows 32 to 63. A
    // pointer handed out earlier does not survive that.
    if (row < m_bandFirst || row >= m_bandFirst + m_bandRows) {
        if (ConvertBand(row) == 0)
            return nullptr;
    }
    const std::size_t rowBytes = std::size_t(w) * std::size_t(m_transform->GetOutputChannelCount());
    return m_bandOutput.data() + std::size_t(row - m_bandFirst) * rowBytes;
}

int CAttrBitim::ConvertBand(int row) {
    // Enough rows to keep the worker threads busy, yet small beside the image's memory share.
    constexpr int kBandRows = 32;
    const int w = m_window.GetCroppedWidth();
    const std::size_t inBytes = std::size_t(w) * std::size_t(m_window.GetBytesPerPixel());
    const std::size_t outBytes = std::size_t(w) * std::size_t(m_transform->GetOutputChannelCount());
    // The last band is cut at the crop's end: row 96 of 100 gives 4 rows.
    const int rows = std::min(kBandRows, m_window.GetCroppedHeight() - row);
    m_bandSource.resize(inBytes * std::size_t(rows));
    m_bandOutput.resize(outBytes * std::size_t(rows));
    m_bandFirst = row;
    // The buffers no longer match the old band, so it counts as empty until the conversion is
    // done.
    m_bandRows = 0;
    std::vector<const BYTE*> sources;
    std::vector<BYTE*> outputs;
    // A row the source cannot give ends the band; asked for again, it fails then.
    for (int j = 0; j < rows; ++j) {
        const BYTE* p = m_window.GetRow(row + j);
        if (p == nullptr)
            break;
        // Copying gives all rows of the band addresses that are valid together, without relying on
        // GetRow's pointer outlasting the next call.
        BYTE* copy = m_bandSource.data() + std::size_t(j) * inBytes;
        std::memcpy(copy, p, inBytes);
        sources.push_back(copy);
        outputs.push_back(m_bandOutput.data() + std::size_t(j) * outBytes);
    }
    m_transform->TransformBand(sources.data(), outputs.data(), int(sources.size()), w);
    m_bandRows = int(sources.size());
    return m_bandRows;
}

int CAttrBitim::GetSourceRowChannels() const {
    // This test must stay the same as the one in GetSourceRow, or the byte count would not fit its
    // rows. For a 3-byte source and a 4-channel target, reduced output gives 3 here but 4 from
    // GetChannelCount.
    if (!m_transform || IsReduced())
        return m_window.GetBytesPerPixel();
    return m_transform->GetOutputChannelCount();
}

std::unique_ptr<CAbstImg> CAttrBitim::Clone() const { return std::make_unique<CAttrBitim>(*this); }

CString CAttrBitim::GetSourceName() const { return m_window.GetFileName(); }

std::unique_ptr<CAbstImg> CAttrBitim::CloneCropped(const CRect& r) const {
    CRect pixels;
    // ApplySubCrop expects source pixels relative to the crop, whereas r is in output pixels.
    MapRectToPixels(r, &pixels);
    auto clone = std::make_unique<CAttrBitim>(*this);
    ApplySubCrop(clone.get(), pixels);
    return clone;
}

void CAttrBitim::GetCroppedSize(CSize* out) const {
    *out = CSize(m_window.GetCroppedWidth(), m_window.GetCroppedHeight());
}

void CAttrBitim::GetSourceSize(CSize* out) const { *out = CSize(m_window.GetWidth(), m_window.GetHeight()); }

void CAttrBitim::SetSize(int cx, int cy, int keepAspect) {
    CAbstImg::SetSize(cx, cy, keepAspect);
    // The caller's cy is replaced here: a 400 x 200 crop set to width 300 gets height 150. The
    // zero test keeps MulDiv from dividing by an empty crop.
    if (keepAspect && m_window.GetCroppedWidth() != 0)
        cy = MulDiv(cx, m_window.GetCroppedHeight(), m_window.GetCroppedWidth());
    m_window.SetOutputSize(cx, cy);
}

void CAttrBitim::GetSize(CSize* out) const { *out = CSize(m_window.GetOutputWidth(), m_window.GetOutputHeight()); }

int CAttrBitim::BeginRender(const CProfileBase* target, int flag) {
    EndRender();
    m_bandRows = 0;
    // Set before OpenBits, so that EndRender does its work even when opening fails.
    m_rendering = 1;
    const int result = m_window.OpenBits();
    if (target != nullptr)
        m_transform = std::make_unique<CColorTransform>(m_profile, target, nullptr, 0);
    else if (flag)
        m_transform = std::make_unique<CColorTransform>(m_profile, nullptr, nullptr, 0);
    const int croppedWidth = m_window.GetCroppedWidth();
    // An empty crop leaves m_scaler null, and GetRenderRow then returns null for its rows.
    if (croppedWidth <= 0)
        return result;
    if (m_transform) {
        const std::size_t pixels = IsReduced() ? std::size_t(m_window.GetOutputWidth()) : std::size_t(croppedWidth);
        // m_transform already exists at this point, so GetChannelCount gives the converted channel
        // count and not the source's.
        m_convert.assign(pixels * std::size_t(GetChannelCount()), 0);
    }
    m_scaler = std::make_unique<CRowScaler>(this, croppedWidth, m_window.GetOutputWidth(), m_window.GetCroppedHeight(),
                                            m_window.GetOutputHeight());
    return result;
}

void CAttrBitim::EndRender() {
    if (!m_rendering)
        return;
    m_rendering = 0;
    m_transform.reset();
    m_scaler.reset();
    m_convert = {};
    m_bandSource = {};
    m_bandOutput = {};
    m_bandRows = 0;
    m_window.CloseBits();
}

const BYTE* CAttrBitim::GetRenderRow(int row) {
    const std::int64_t outputWidth = m_window.GetOutputWidth();
    if (m_progress != nullptr) {
        PRGAMOUNT amount;
        // Work is counted in units of 256 output pixels and moves on every 16 rows: at width 1600,
        // row 40 reports 1600 * 2 / 16 = 200. The notifier is still called for each row, so an
        // abort takes effect at the next one.
        amount.amount = outputWidth * (row / 16) / 16;
        if (m_progress->MemberNotify(this, CProgress::idDone, amount) == 0)
            return nullptr;
    }
    if (GetErrorCode() != 0 || !m_scaler)
        return nullptr;
    const BYTE* p = m_scaler->GetRow(row);
    // When the output is not reduced, GetSourceRow has already converted the colours; a second
    // conversion here would spoil them.
    if (p == nullptr || !m_transform || !IsReduced())
        return p;
    m_transform->TransformRow(p, m_convert.data(), int(outputWidth));
    return m_convert.data();
}

int CAttrBitim::IsValid() const { return m_window.GetOutputWidth() != 0 && m_window.GetOutputHeight() != 0; }

void CAttrBitim::SetCrop(int enable, const CRect* r) {
    // A null r removes the crop, whatever enable says.
    m_window.SetCrop(enable && r != nullptr, r ? *r : CRect());
}

int CAttrBitim::GetCrop(CRect* out) const { return m_window.GetCrop(out); }

double CAttrBitim::GetScaleX() const {
    return m_window.GetDenX() != 0 ? double(m_window.GetNumX()) / m_window.GetDenX() : 0.0;
}

double CAttrBitim::GetScaleY() const {
    return m_window.GetDenY() != 0 ? double(m_window.GetNumY()) / m_window.GetDenY() : 0.0;
}

void CAttrBitim::SetProgress(CProgress* progress, int flag) {
    m_progress = progress;
    if (progress != nullptr && flag == 0) {
        PRGAMOUNT total;
        // The same unit as in GetRenderRow: a 1600 x 160 output announces 100 * 160 / 16 = 1000.
        total.amount = std::int64_t(m_window.GetOutputWidth() / 16) * m_window.GetOutputHeight() / 16;
        progress->MemberNotify(this, CProgress::idTotal, total);
    }
    m_window.SetProgress(progress, flag);
}

void CAttrBitim::SetMemoryBudget(CMemoryBudget* budget, CAbstImg* owner) {
    const void* who = owner ? static_cast<const void*>(owner) : this;
    m_budget = budget;
    if (budget != nullptr) {
        const std::int64_t croppedWidth = m_window.GetCroppedWidth();
        // With 3 channels, a crop 1000 wide and an output 500 wide this is 3000 + 6000 + 4000 +
        // 134072 = 147072 bytes. The channel count is the one valid at the time of the call, so a
        // transform created later is not reflected.
        const std::int64_t fixed = std::int64_t(GetChannelCount()) * croppedWidth +
                                   12 * std::int64_t(m_window.GetOutputWidth()) + 4 * croppedWidth + kBitimFixedBytes;
        budget->Register(this, who, fixed, 0);
    }
    m_window.SetMemoryBudget(budget, who);
}

void CAttrBitim::SetRotation(int degrees) { m_window.SetRotation(degrees); }

int CAttrBitim::GetRotation() const { return m_window.GetRotation(); }

int CAttrBitim::GetChannelCount() const {
    // The answer can change when BeginRender creates a transform and again when EndRender drops
    // it.
    return m_transform ? m_transform->GetOutputChannelCount() : m_window.GetBytesPerPixel();
}

int CAttrBitim::GetColorModel() const { return m_window.GetColorModel(); }

void CAttrBitim::Scale(double factor) { m_window.Scale(factor); }

int CAttrBitim::CanEditImportOptions() const {
    const CImpLib* importer = m_window.GetImporter();
    return importer ? importer->CanEditUIParms() : 0;
}

CBitimParmsDescr* CAttrBitim::GetImportOptions() const { return m_window.GetOptionsCopy(); }

int CAttrBitim::EditImportOptions() {
    const CImpLib* importer = m_window.GetImporter();
    if (importer == nullptr)
        return 0;
    // The user edits a copy, so cancelling leaves the window's options untouched. Both descriptors
    // are destroyed on return, so ChangeOptions must not keep the pointer it gets.
    std::unique_ptr<CBitimParmsDescr> copy(m_window.GetOptionsCopy());
    int ok = 0;
    std::unique_ptr<CBitimParmsDescr> newOptions(importer->CreateUIParmsFromUser(copy.get(), &ok));
    if (ok)
        ok = m_window.ChangeOptions(newOptions.get());
    return ok;
}

void CAttrBitim::UpdateProfile() {
    // The base first sets up a profile that is still unset from the colour model; an embedded
    // profile in use is then loaded over it. The window's profile name takes precedence over the
    // path already held by m_profile.
    CAbstImg::UpdateProfile();
    if (!m_profile->GetUseEmbedded())
        return;
    CString name = m_window.GetIccProfileName();
    if (name.IsEmpty())
        name = m_profile->GetPath();
    m_profile->LoadIccFile(name.c_str());
}

int CAttrBitim::HasEmbeddedProfile() const { return m_window.GetIccProfile() != nullptr; }

CString CAttrBitim::GetEmbeddedProfileName() const { return m_window.GetIccProfileName(); }

void CAttrBitim::MapRectToPixels(const CRect& in, CRect* out) const { m_window.MapRectToPixels(in, out); }
