// The colour adaptation value: creation, copies, the active flag and its chunk.
#include "platform/image/color_adapt.h"

#include "platform/base/tag_file.h"

#include <algorithm>

namespace {

int Clamp100(int v) { return std::clamp(v, -100, 100); }

}  // namespace

CColorAdapt::CColorAdapt() = default;
CColorAdapt::CColorAdapt(const CColorAdapt& other) = default;
CColorAdapt& CColorAdapt::operator=(const CColorAdapt& other) = default;
CColorAdapt::~CColorAdapt() = default;

void CColorAdapt::LookupGetHellKontr(int* brightness, int* contrast) const {
    *brightness = m_brightness;
    *contrast = m_contrast;
}

void CColorAdapt::LookupSetHellKontr(int brightness, int contrast) {
    m_brightness = Clamp100(brightness);
    m_contrast = Clamp100(contrast);
}

void CColorAdapt::LookupGetFarbBalance(int* cyanRed, int* magentaGreen, int* yellowBlue) const {
    *cyanRed = m_balance[0];
    *magentaGreen = m_balance[1];
    *yellowBlue = m_balance[2];
}

void CColorAdapt::LookupSetFarbBalance(int cyanRed, int magentaGreen, int yellowBlue) {
    m_balance[0] = Clamp100(cyanRed);
    m_balance[1] = Clamp100(magentaGreen);
    m_balance[2] = Clamp100(yellowBlue);
}

void CColorAdapt::LookupGetGradation(CGradation* gradation) const { *gradation = m_gradation; }

void CColorAdapt::LookupSetGradation(const CGradation& gradation) {
    m_gradation = CGradation();
    for (int c = 0; c < 3; ++c) m_gradation.SetCurve(c, gradation.GetCurve(c));
    m_gradation.SetOneCurve(gradation.GetOneCurve());
}

BOOL CColorAdapt::IsNeutral() const {
    return m_brightness == 0 && m_contrast == 0 && m_balance[0] == 0 && m_balance[1] == 0 && m_balance[2] == 0 &&
           m_gradation.IsIdentity();
}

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
