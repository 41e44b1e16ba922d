/*
 * Converts between a density document and its tagged file. Open and LoadHeader share Load, which
 * reads the description and, for Open, goes on to the curves chunk: a 32-bit count, then 256
 * 16-bit outputs per curve, low byte first. Save writes the same layout.
 */
#include "platform/density/density_doc.h"

#include <vector>

#include "platform/base/tag_file.h"

namespace {

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
    // The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
    // overflow an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

BOOL CDensityDoc::Open(const char* path) { return Load(path, true); }

BOOL CDensityDoc::LoadHeader(const char* path) { return Load(path, false); }

BOOL CDensityDoc::Load(const char* path, bool curves) {
    CTagFile file;
    if (!file.OpenForLoad(path, kFileType, kVersion)) {
        m_error = file.Error() ? file.Error() : TAGFILE_ERR_PATH;
        return FALSE;
    }
    file.NoNextTag();
    CString description;
    if (!file.LoadCString(description)) {
        m_error = file.Error() ? file.Error() : TAGFILE_ERR_FORMAT;
        return FALSE;
    }
    if (!curves) {
        // The curves already in the document stay as they are.
        m_description = description;
        m_error = 0;
        return TRUE;
    }
    CTag tag = file.NextTag();
    const std::uint8_t* data = tag.tag == kCurvesTag ? file.TagData(4) : nullptr;
    if (!data) {
        m_error = file.Error() ? file.Error() : TAGFILE_ERR_FORMAT;
        return FALSE;
    }
    std::uint32_t count = Get32(data);
    // The count is limited before it is used in the product, so count * 512 cannot wrap; two
    // curves need a chunk of exactly 1028 bytes.
    if (count == 0 || count > CDensities::kMaxCurves || tag.size != 4 + count * 512) {
        m_error = TAGFILE_ERR_FORMAT;
        return FALSE;
    }
    std::vector<std::uint16_t> outputs(count * 256);
    for (std::uint32_t i = 0; i < outputs.size(); ++i) outputs[i] = Get16(data + 4 + 2 * i);
    // The document changes only from here on, after the last check, so a failed load keeps the old
    // contents.
    m_densities.SetCurves(static_cast<int>(count), outputs.data());
    m_description = description;
    m_error = 0;
    return TRUE;
}

BOOL CDensityDoc::Save(const char* path) {
    CTagFile file;
    if (!file.OpenForSave(path, kFileType, kVersion)) {
        m_error = file.Error();
        return FALSE;
    }
    int count = m_densities.GetCount();
    std::vector<std::uint8_t> data(4 + static_cast<size_t>(count) * 512);
    for (int i = 0; i < 4; ++i) data[i] = static_cast<std::uint8_t>(count >> (8 * i));
    for (int k = 0; k < count; ++k) {
        const std::uint16_t* curve = m_densities.GetCurve(k) + CDensities::kFirstOutput;
        for (int v = 0; v < 256; ++v) {
            // Byte offset past the count: curve 1, input 2 lands at 4 + 258 * 2 = 520.
            size_t at = 4 + (static_cast<size_t>(k) * 256 + v) * 2;
            data[at] = static_cast<std::uint8_t>(curve[v]);
            data[at + 1] = static_cast<std::uint8_t>(curve[v] >> 8);
        }
    }
    file.SaveCString(m_description);
    file.Save(CTag(kCurvesTag, static_cast<std::uint32_t>(data.size())), data.data());
    int ok = file.Close();
    // The answer of Close decides the result of the whole save.
    m_error = ok ? 0 : (file.Error() ? file.Error() : TAGFILE_ERR_IO);
    return ok ? TRUE : FALSE;
}

void CDensityDoc::Clear() {
    m_description = "";
    m_densities.Initialize(0);
}
