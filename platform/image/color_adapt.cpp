// The colour adaptation value: creation, copies, the active flag and its chunk.
#include "platform/image/color_adapt.h"

#include "platform/base/tag_file.h"

CColorAdapt::CColorAdapt() = default;
CColorAdapt::CColorAdapt(const CColorAdapt& other) = default;
CColorAdapt& CColorAdapt::operator=(const CColorAdapt& other) = default;
CColorAdapt::~CColorAdapt() = default;

// i32 active flag; a longer chunk (state of a later version) is read as far as it is known.
int CColorAdapt::Save(CTagFile& file) const {
    const std::uint8_t data[4] = {std::uint8_t(m_active), 0, 0, 0};
    return file.Save(CTag(TAG_COLORADAPT, sizeof data), data);
}

int CColorAdapt::Load(CTagFile& file) {
    const CTag tag = file.GetCurrentTag();
    if (tag.tag != TAG_COLORADAPT) {
        file.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    const std::uint8_t* data = file.TagData(4);
    if (!data)
        return 0;
    SetActive((data[0] | data[1] | data[2] | data[3]) != 0);
    return tag.handle;
}
