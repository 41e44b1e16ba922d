// The PostScript image's chunks in a job file: its geometry, the document's file, the image base and the
// colour data of its OPI images, with the two older forms still read.
#include "postscript/combi_bitim.h"

#include "colormgmt/app_settings.h"
#include "colormgmt/channel_profile.h"
#include "colormgmt/image_profile.h"
#include "engine/attr_bitim.h"
#include "engine/job_tag_file.h"
#include "engine/placed_img.h"
#include "engine/tile_group.h"
#include "postscript/opi_sub_image.h"
#include "postscript/ps_document.h"

#include <cmath>

namespace {

// Writes a PostScript image into a job file as a run of chunks and rebuilds it from them. Save
// emits the geometry chunk, the crop rectangle, the output size, the file identification, the base
// image and then the colour profiles of the sub-images; Load has to take them in that same order.
// Load checks the geometry before it touches the object, then creates and opens the document, and
// only after that applies crop, rotation and scale. Two older geometry chunks go through the same
// path with default values for the fields they lack.
constexpr uint32_t TAG_PSIMAGE = 0x54541043;
constexpr uint32_t TAG_PSIMAGE_OLD = 0x54541006;  // no scales: the output size is applied
constexpr uint32_t TAG_PSIMAGE_288 = 0x5454103C;  // no resolution
constexpr unsigned kDocumentFileKind = 102;
constexpr double kOlderResolution = 288;

// Three 32-bit and four 16-bit fields make 20 bytes; the two scales bring it to 36 and the
// resolution to 44.
uint32_t ChunkSize(uint32_t tag) { return tag == TAG_PSIMAGE ? 44 : tag == TAG_PSIMAGE_288 ? 36 : 20; }

bool IsRotation(uint32_t degrees) { return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270; }

// Refuses NaN, infinities, zero and negative numbers, so a damaged chunk cannot bring them into
// the geometry.
bool IsScale(double value) { return std::isfinite(value) && value > 0; }

// The document image a tile's shared number leads to, or null.
const CCombiBitim* SharedSource(CJobTagFile& file, int32_t shared) {
    if (shared == 0) return nullptr;
    const auto* group = static_cast<const CTileGroup*>(file.Table().ObjectAt(shared));
    const CPlacedImg* source = group ? group->GetSource() : nullptr;
    // Null when the group's image is of another class; Load then opens the document from its path.
    return source ? dynamic_cast<const CCombiBitim*>(source->GetImage()) : nullptr;
}

}  // namespace

int CCombiBitim::Save(CTagFile& f, int sharedNumber) {
    auto* file = dynamic_cast<CJobTagFile*>(&f);
    if (!file || !m_document) {
        f.SetError(TAGFILE_ERR_USAGE);
        return 0;
    }
    // The zero fields only hold places: Load reads and drops them. The resolution is stored times
    // 72, so 4 is written as 288, and Load divides by 72 again.
    const int handle = ChunkWriter()
                           .I32(sharedNumber)
                           .I32(0)
                           .I32(0)
                           .U16(uint32_t(m_scaleKeepAspect))
                           .U16(uint32_t(m_cropped))
                           .U16(uint32_t(m_rotation))
                           .U16(0)
                           .F64(GetScaleX())
                           .F64(GetScaleY())
                           .F64(m_document->m_resolution * 72.0)
                           .Save(*file, TAG_PSIMAGE);
    if (!handle || !file->SaveRect(m_crop) || !file->SavePoint(CPoint(m_outputRect.Width(), m_outputRect.Height())) ||
        !file->SaveFileIdentification(m_path.c_str()) || !CAbstImg::Save(*file, sharedNumber))
        return 0;
    for (const auto& sub : m_subImages)
        if (sub->GetImage() && !sub->GetImage()->GetProfile()->Save(*file)) return 0;
    return handle;
}

int CCombiBitim::Load(CTagFile& f) {
    auto* file = dynamic_cast<CJobTagFile*>(&f);
    const uint32_t tag = f.GetCurrentTag().tag;
    // An object that already has a document is refused, so Load works only once per object.
    if (!file || m_document || (tag != TAG_PSIMAGE && tag != TAG_PSIMAGE_OLD && tag != TAG_PSIMAGE_288)) {
        f.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    const int handle = f.GetCurrentTag().handle;
    ChunkReader data(*file, ChunkSize(tag));
    if (!data) return 0;
    const int32_t shared = data.I32();
    data.I32();
    data.I32();
    const uint32_t keepAspect = data.U16();
    const uint32_t cropped = data.U16();
    const uint32_t rotation = data.U16();
    data.U16();
    // The scales of 1 let the oldest form pass the check below. The default resolution of 288
    // becomes 288 / 72 = 4 for the document.
    double scaleX = 1, scaleY = 1, resolution = kOlderResolution;
    if (tag != TAG_PSIMAGE_OLD) {
        scaleX = data.F64();
        scaleY = data.F64();
        if (tag == TAG_PSIMAGE) resolution = data.F64();
    }
    if (!IsRotation(rotation) || !IsScale(scaleX) || !IsScale(scaleY) || !IsScale(resolution)) return file->Fail();
    CRect crop;
    CPoint output;
    CString path;
    if (!file->LoadRect(&crop) || !file->LoadPoint(&output) || !file->LoadFileIdentification(path, kDocumentFileKind))
        return file->Error() ? 0 : file->Fail();
    if (!file->NextTag().tag || !CAbstImg::Load(*file)) return file->Error() ? 0 : file->Fail();

    m_path = path;
    m_importMgr = file->GetImportManager();
    // The stored colour data tells the model the image was made in; the setting only decides for a
    // profile that names neither.
    const DWORD signature = m_profile->GetSignature();
    const int cmyk = signature == SIG_CMYK ? 1 : signature == SIG_RGB ? 0 : GetAppSettings().GetRasterCmyk();
    // A shared source's document is copied and the stored resolution is then not used. Both ways
    // bind the new document to this image's own converter.
    if (const CCombiBitim* source = SharedSource(*file, shared); source && source->m_document)
        m_document = std::make_unique<CPsDocument>(*source->m_document, &m_converter);
    else
        m_document = std::make_unique<CPsDocument>(path.c_str(), &m_converter, resolution / 72.0, 0);
    OpenDocument(cmyk);

    // Colour data of the OPI images; chunks beyond the images loaded now are read and dropped.
    for (size_t i = 0;; ++i) {
        // The first tag that is not colour data ends the list. A nonzero one goes to NoNextTag
        // because it belongs to whatever is read next.
        if (!CImageProfile::IsColorDataTag(file->NextTag().tag)) {
            if (file->GetCurrentTag().tag) file->NoNextTag();
            break;
        }
        CAttrBitim* image = i < m_subImages.size() ? m_subImages[i]->GetImage() : nullptr;
        CImageProfile dropped;
        if (!(image ? image->GetProfile() : &dropped)->Load(*file)) return file->Error() ? 0 : file->Fail();
    }
    if (file->Error()) return 0;
    // A document that did not open to a valid image is no load error: the handle is returned and
    // the stored crop, rotation and scale stay unapplied.
    if (!IsValid()) return handle;
    if (cropped) {
        m_crop = crop;
        m_cropped = 1;
    }
    // Only this form uses the stored output size. The newer ones read it to stay in step with the
    // chunks and work from the scales.
    if (tag == TAG_PSIMAGE_OLD) {
        RecomputeOutputRect();
        SetRotation(int(rotation));
        SetSize(output.x, output.y, int(keepAspect));
        return handle;
    }
    SetRotation(int(rotation));
    // The stored scales are in output orientation.
    const bool sideways = rotation == 90 || rotation == 270;
    // With rotation 90 and stored scales 2 and 3, m_scaleX becomes 3 and m_scaleY 2; at 0 or 180
    // they are taken straight.
    m_scaleX = sideways ? scaleY : scaleX;
    m_scaleY = sideways ? scaleX : scaleY;
    m_scaleKeepAspect = int(keepAspect);
    ApplyScale();
    return handle;
}
