// The bitmap image's chunks in a job file: the image base, the bitmap geometry and the import chunk with
// the importer's options block, with the older geometry and import forms still read.
#include "engine/attr_bitim.h"

#include "colormgmt/image_profile.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/job_tag_file.h"
#include "platform/base/file.h"
#include "platform/image/imp_lib.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

namespace {

constexpr uint32_t TAG_BITIM = 0x54541005;
constexpr uint32_t TAG_BITIMGEOMETRY = 0x54541034;
constexpr uint32_t TAG_BITIMGEOMETRY_OLD = 0x54541008;
constexpr uint32_t TAG_IMPORT = 0x54541057;
constexpr uint32_t TAG_IMPORT_OLD = 0x54541009;
constexpr uint32_t TAG_IMPORTOPTIONS = 0x54541051;
constexpr unsigned kImageFileKind = 102;

// A ratio in 16-bit terms: reduced, and scaled down where it is still too large. The stored output size
// is what a load applies; the ratio only describes it.
void Ratio16(int num, int den, uint32_t* outNum, uint32_t* outDen) {
    uint32_t n = uint32_t(std::max(num, 0)), d = uint32_t(std::max(den, 0));
    if (const uint32_t g = std::gcd(n, d); g > 1)
        n /= g, d /= g;
    if (const uint32_t big = std::max(n, d); big > 0xFFFF) {
        const uint32_t f = (big + 0xFFFE) / 0xFFFF;
        n /= f, d /= f;
    }
    *outNum = n;
    *outDen = d;
}

// The options block of the current chunk, read no further than the chunk.
class ChunkBlock {
public:
    ChunkBlock(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}
    std::size_t Read(void* buffer, std::size_t count) {
        count = std::min(count, std::size_t(m_size - m_at));
        std::memcpy(buffer, m_data + m_at, count);
        m_at += uint32_t(count);
        return count;
    }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_at = 0;
};

struct ImportFields {
    int cropped = 0;
    int rotation = 0;
    CRect crop;
    CString source;
    CString dll;
    CString section;
};

int LoadImportChunk(CJobTagFile& file, ImportFields* f) {
    const uint32_t tag = file.NextTag().tag;
    if (tag != TAG_IMPORT && tag != TAG_IMPORT_OLD)
        return file.Fail();
    ChunkReader data(file, 16);
    if (!data)
        return 0;
    data.I32();
    data.I32();
    f->cropped = int(data.U16());
    f->rotation = int(data.U16());
    // The older chunk counted quarter turns in its first value.
    if (tag == TAG_IMPORT_OLD && f->rotation == 1)
        f->rotation = 90;
    CString unused;
    if (!file.LoadRect(&f->crop) || !file.LoadFileIdentification(f->source, kImageFileKind) ||
        !file.LoadCString(f->dll) || !file.LoadCString(unused))
        return file.Error() ? 0 : file.Fail();
    if (tag == TAG_IMPORT && !file.LoadCString(f->section))
        return file.Error() ? 0 : file.Fail();
    return 1;
}

// The options block when the next chunk holds one: read by the importer when there is one, else skipped.
int LoadImportOptions(CJobTagFile& file, CImpLib* importer, std::unique_ptr<CBitimParmsDescr>* options) {
    const CTag tag = file.NextTag();
    if (tag.tag != TAG_IMPORTOPTIONS) {
        if (tag.tag)
            file.NoNextTag();
        return file.Error() ? 0 : 1;
    }
    if (!importer)
        return 1;
    const uint8_t* data = file.TagData();
    if (!data)
        return 0;
    importer->SetImportMgr(file.GetImportManager());
    ChunkBlock block(data, tag.size);
    options->reset(importer->CreateUIParmsFromFile(block));
    return *options ? 1 : file.Fail(TAGFILE_ERR_DAMAGED);
}

}  // namespace

int CAttrBitim::Save(CTagFile& f, int sharedNumber) {
    auto* file = dynamic_cast<CJobTagFile*>(&f);
    if (!file) {
        f.SetError(TAGFILE_ERR_USAGE);
        return 0;
    }
    const int handle = file->Save(CTag(TAG_BITIM, 0), nullptr);
    if (!handle || !CAbstImg::Save(*file, sharedNumber))
        return 0;
    uint32_t numX, denX, numY, denY;
    Ratio16(m_window.GetNumX(), m_window.GetDenX(), &numX, &denX);
    Ratio16(m_window.GetNumY(), m_window.GetDenY(), &numY, &denY);
    if (!ChunkWriter().U16(numX).U16(numY).U16(denX).U16(denY).Save(*file, TAG_BITIMGEOMETRY) ||
        !file->SavePoint(CPoint(m_window.GetCroppedWidth(), m_window.GetCroppedHeight())) ||
        !file->SavePoint(CPoint(m_window.GetOutputWidth(), m_window.GetOutputHeight())))
        return 0;
    CImpLib* importer = m_window.GetImporter();
    if (!ChunkWriter().I32(0).I32(0).U16(uint32_t(m_window.IsCropped())).U16(uint32_t(GetRotation())).U16(0).U16(0)
             .Save(*file, TAG_IMPORT) ||
        !file->SaveRect(m_window.GetCropRect()) || !file->SaveFileIdentification(m_window.GetFileName().c_str()) ||
        !file->SaveCString(importer ? importer->GetDllName() : CString()) || !file->SaveCString(CString()) ||
        !file->SaveCString(importer ? importer->Section() : CString()))
        return 0;
    const CBitimParmsDescr* options = m_window.GetOptions();
    if (!options || !importer)
        return handle;
    if (!file->Save(CTag(TAG_IMPORTOPTIONS, 0), nullptr))
        return 0;
    try {
        importer->WriteUIParms(*file->GetFile(), options);
    } catch (const CFileException&) {
        return file->Fail(TAGFILE_ERR_IO);
    }
    return handle;
}

int CAttrBitim::Load(CTagFile& f) {
    auto* file = dynamic_cast<CJobTagFile*>(&f);
    const CTag tag = f.GetCurrentTag();
    if (!file || tag.tag != TAG_BITIM) {
        f.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    if (!file->NextTag().tag || !CAbstImg::Load(*file))
        return file->Error() ? 0 : file->Fail();
    const uint32_t geometry = file->NextTag().tag;
    if (geometry != TAG_BITIMGEOMETRY && geometry != TAG_BITIMGEOMETRY_OLD)
        return file->Fail();
    // The ratios follow from the sizes; only the chunk's size is checked.
    if (!ChunkReader(*file, geometry == TAG_BITIMGEOMETRY ? 8 : 4))
        return 0;
    // The cropped size follows from the bitmap and its crop.
    CPoint cropped, output;
    ImportFields fields;
    if (!file->LoadPoint(&cropped) || !file->LoadPoint(&output) || !LoadImportChunk(*file, &fields))
        return 0;
    CImpLibMgr* manager = file->GetImportManager();
    CImpLib* importer = manager ? manager->FindImporterByDll(fields.dll.c_str(), fields.section.c_str()) : nullptr;
    std::unique_ptr<CBitimParmsDescr> options;
    if (!LoadImportOptions(*file, importer, &options))
        return 0;
    const bool created = importer && m_window.Create(importer, fields.source, options.get());
    if (created && fields.cropped)
        m_window.SetCrop(1, fields.crop);
    SetRotation(fields.rotation);
    if (created)
        m_window.SetOutputSize(output.x, output.y);
    UpdateProfile();
    return tag.handle;
}
