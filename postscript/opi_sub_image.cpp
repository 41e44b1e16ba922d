// One OPI image of a PostScript image: loading through the image events and the importers, the crop and
// size that follow the owner's geometry, and where its rows go in the owner's rows.
#include "postscript/opi_sub_image.h"

#include "colormgmt/channel_profile.h"
#include "engine/attr_bitim.h"
#include "engine/image_events.h"
#include "platform/image/imp_lib_mgr.h"
#include "postscript/combi_bitim.h"
#include "postscript/opi_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Truncates towards zero, so -7 by 2 gives -3. A zero, NaN or infinite divisor gives 0, and
// quotients beyond the range are clamped, as converting them would be undefined.
int32_t Divide(int32_t value, double divisor) {
    if (!(divisor != 0) || !std::isfinite(divisor)) return 0;
    const double q = std::trunc(value / divisor);
    return q >= 2147483647.0 ? INT32_MAX : q <= -2147483648.0 ? INT32_MIN : int32_t(q);
}

// Used for sizes, so negative and non-finite values become 0.
int32_t Trunc32(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    return value >= 2147483647.0 ? INT32_MAX : int32_t(value);
}

}  // namespace

COpiSubImage::COpiSubImage(COpiPlacement* placement, CCombiBitim* owner)
    : m_placement(placement), m_owner(owner), m_fileName(placement->m_fileName) {}

COpiSubImage::~COpiSubImage() = default;

CString COpiSubImage::NormaliseFileName(const CString& name, const CString& documentPath) {
    std::string text = name.str();
    // An empty name is returned as it is; joined to the document's folder it would become the
    // folder itself.
    if (text.empty()) return name;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::filesystem::path path(text);
    // For the document /jobs/in/a.ps the name ..\pics\b.tif becomes /jobs/pics/b.tif. An absolute
    // path is only tidied.
    if (path.is_relative()) path = std::filesystem::path(documentPath.str()).parent_path() / path;
    return CString(path.lexically_normal().string());
}

int COpiSubImage::Load() {
    m_fileName = NormaliseFileName(m_placement->m_fileName, m_owner->GetSourceName());
    // The corners did not form a plain rectangle and were corrected, so the event handler is asked
    // first; a refusal ends the load.
    if (m_placement->m_normalised == 1) {
        const CString source = m_owner->GetSourceName();
        const CAskEvent question{source, ASK_CORRECTED_PLACEMENT};
        if (!CAbstImg::RaiseImageEvent(IMGEVENT_ASK_GO_ON, reinterpret_cast<std::intptr_t>(&question)))
            return combiErrOpiImport;
    }
    CLocateFileEvent locate{m_fileName};
    if (!CAbstImg::RaiseImageEvent(IMGEVENT_LOCATE_FILE, reinterpret_cast<std::intptr_t>(&locate)))
        return combiErrOpiImport;
    // The path is taken back from the event, because the handler may have put another one there.
    m_fileName = locate.path;
    CImpLibMgr* manager = m_owner->GetImportManager();
    CImpLib* importer = nullptr;
    int type = IMG_TYPE_NOFILE;
    if (manager) manager->FindImporter(m_fileName.c_str(), &importer, &type);
    // The type starts as IMG_TYPE_NOFILE, so a missing manager counts as an import failure.
    // Another type without an importer means that the kind of file is the trouble.
    if (!importer) return type != IMG_TYPE_NOFILE ? combiErrOpiType : combiErrOpiImport;
    m_image = std::make_unique<CAttrBitim>(importer, m_fileName, nullptr);
    if (!m_image->IsValid()) {
        const int error = m_image->GetErrorCode();
        // Dropping the image makes Layout, BeginRender and CopyRow skip this entry. Codes 0 and 4
        // are replaced by the general import error, others are passed on.
        m_image.reset();
        return error == 0 || error == 4 ? combiErrOpiImport : error;
    }
    CSize size;
    m_image->GetCroppedSize(&size);
    // The placement computes its scales from the real size here, and Layout divides by them, so
    // Load has to come first.
    m_placement->SetImageSize(size.cx, size.cy);
    m_destRect = m_placement->m_deviceRect;
    return 0;
}

// Carries the owner's crop back into the image's own pixels, then sets the image's size and
// rotation from the placement and the owner together. It starts from the placement's values each
// time, so repeated calls do not add up.
void COpiSubImage::Layout() {
    if (!m_image) return;
    const COpiPlacement& q = *m_placement;
    m_image->SetRotation(q.m_rotation);
    const CLayoutRect& base = q.m_baseRect;
    // The corner of the placement that holds the image's first pixel, the turn back into the image's
    // orientation, and the base pixels per image pixel along the owner's x and y.
    int32_t x = base.left, y = base.top, inverse = 0;
    double divisorX = q.m_scaleX, divisorY = q.m_scaleY;
    switch (q.m_rotation) {
    // m_scaleX belongs to the image's width, which lies along the owner's y after a quarter turn,
    // so the divisors change places.
    case 90: x = base.right, inverse = 270, divisorX = q.m_scaleY, divisorY = q.m_scaleX; break;
    case 180: x = base.right, y = base.bottom, inverse = 180; break;
    case 270: y = base.bottom, inverse = 90, divisorX = q.m_scaleY, divisorY = q.m_scaleX; break;
    default: break;
    }
    CRect ownerCrop;
    m_owner->GetCrop(&ownerCrop);
    CLayoutRect c(ownerCrop);
    // The crop is measured from the image's first pixel, scaled, turned back and shifted to the
    // placement's crop. Unrotated, with base left 100, scale 2 and an image crop from 0 to 80, an
    // owner crop from 150 to 300 becomes 25 to 100 and is cut to 25 to 80.
    c.Offset(-x, -y);
    c = CLayoutRect(Divide(c.left, divisorX), Divide(c.top, divisorY), Divide(c.right, divisorX),
                    Divide(c.bottom, divisorY));
    c.Rotate(inverse);
    c.Offset(q.m_cropRect.left, q.m_cropRect.top);
    c.Intersect(q.m_cropRect);
    m_image->SetCrop(1, &c);
    const double ex = m_owner->GetScaleX() * divisorX;
    const double ey = m_owner->GetScaleY() * divisorY;
    CSize cropped;
    m_image->GetCroppedSize(&cropped);
    m_image->SetSize(Trunc32(cropped.cx * ex), Trunc32(cropped.cy * ey), ex == ey ? 1 : 0);
    // The two turns add up within one circle: 270 and 180 give 90.
    m_image->SetRotation((q.m_rotation + m_owner->GetRotation()) % 360);
    m_destRect = q.m_deviceRect;
}

int COpiSubImage::BeginRender(const CProfileBase* target, int flag, int n) {
    if (!m_image) return 0;
    const int model = m_owner->GetColorModel();
    int result;
    // A given target or flag is passed through, and an image already in the owner's colour model
    // needs no conversion.
    if (target != nullptr || flag || m_image->GetColorModel() == model) {
        result = m_image->BeginRender(target, flag);
    } else {
        // Into the document's own colour space, so its rows join the document's.
        m_target = std::make_unique<CChannelProfile>(model ? 4 : 3, model ? SIG_CMYK : SIG_RGB);
        result = m_image->BeginRender(m_target.get(), 0);
    }
    const CLayoutRect& out = m_owner->GetOutputRect();
    CSize size;
    m_image->GetSize(&size);
    // Computed in 64 bits because the difference of two far-apart edges can overflow an int. The
    // image's own width is a limit too, so CopyRow does not read past its row.
    const int64_t w = std::min<int64_t>(std::min(m_destRect.right, out.right) - int64_t(std::max(m_destRect.left, out.left)),
                                        size.cx);
    // With the image from 30 to 80, the output from 10 to 60 and 3 bytes per pixel, the offset is
    // 60 and 90 bytes are copied. A negative offset means the image starts left of the output;
    // CopyRow then begins at the row's start.
    m_destOffset = int((int64_t(m_destRect.left) - out.left) * n);
    m_copyBytes = w > 0 ? int(w * n) : 0;
    // Row 0 of the rendered image belongs to this device row, the first one that both rectangles
    // reach.
    m_firstRow = std::max(m_destRect.top, out.top);
    return result;
}

void COpiSubImage::EndRender() {
    // The image finishes before the profile goes, since BeginRender gave it a plain pointer to
    // m_target.
    if (m_image) m_image->EndRender();
    m_target.reset();
}

bool COpiSubImage::CopyRow(int d, BYTE* row, int n) {
    // True also means nothing to draw: no image, no overlap, or a row above or below it. False is
    // kept for a row the image could not deliver.
    if (!m_image || m_copyBytes <= 0) return true;
    CSize size;
    m_image->GetSize(&size);
    const int64_t y = int64_t(d) - m_firstRow;
    if (y < 0 || y >= size.cy) return true;
    const BYTE* source = m_image->GetRenderRow(int(y));
    if (!source) return false;
    BYTE* destination = row + std::max(m_destOffset, 0);
    const int imageChannels = m_image->GetChannelCount();
    if (imageChannels == n) {
        std::memcpy(destination, source, size_t(m_copyBytes));
        return true;
    }
    // The image's pixels are narrower or wider than the owner's: only the channels both have.
    const int pixels = m_copyBytes / n, channels = std::min(imageChannels, n);
    for (int i = 0; i < pixels; ++i)
        std::memcpy(destination + size_t(i) * n, source + size_t(i) * imageChannels, size_t(channels));
    return true;
}
