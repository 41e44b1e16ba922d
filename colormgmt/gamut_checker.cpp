// The gamut test of single colours.
#include "colormgmt/gamut_checker.h"

#include "colormgmt/adapt_rows.h"
#include "colormgmt/channel_profile.h"
#include "colormgmt/image_profile.h"
#include "platform/color/mdl_color_link.h"

// Judges single colours with a private link that turns a pixel into one gamut byte. Create makes
// the link and measures a threshold from a probe colour, and IsOutOfGamut compares each adapted
// pixel's byte with it. Create has to succeed first: until then, and after Release, there is no
// link and the answer is always inside.
CGamutChecker::CGamutChecker() = default;

CGamutChecker::~CGamutChecker() = default;

BOOL CGamutChecker::Create(CImageProfile* source, const CProfileBase* printer) {
    // Dropping the old link first means that a failed Create leaves none behind, rather than one
    // for the previous profiles.
    Release();
    std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
    if (!link)
        return FALSE;

    m_colorAdapt = source->GetColorAdapt();
    const DWORD signature = source->GetSignature();
    bool added = true;
    if (signature != SIG_LAB) {
        // GetBlockPath is only current after this call.
        source->SyncBlockPath();
        added = link->AddProfile(source->GetBlockPath().c_str(), LINK_ROLE_SOURCE) != 0;
    }
    if (added && printer && !printer->GetPath().IsEmpty())
        added = link->AddProfile(printer->GetPath().c_str(), LINK_ROLE_GAMUT) != 0;

    int channels = 0;
    if (signature == SIG_CMYK)
        m_inFormat = LINK_FORMAT_CMYK, channels = 4;
    else if (signature == SIG_LAB)
        m_inFormat = LINK_FORMAT_LAB, channels = 3;
    else if (signature == SIG_RGB)
        m_inFormat = LINK_FORMAT_RGB, channels = 3;
    else
        m_inFormat = 0;

    if (!added || !link->Prepare(m_inFormat, channels, LINK_FORMAT_GAMUT, 1, 0))
        return FALSE;
    // The threshold is half the gamut value of the probe bytes (0, 0, 255, 0) in the source's format.
    const BYTE probe[4] = {0, 0, 255, 0};
    BYTE value = 0;
    link->Transform(probe, &value, 1);
    // Integer division: a probe value of 201 gives 100, so 101 is the first value out of gamut.
    m_threshold = value / 2;
    m_link = std::move(link);
    return TRUE;
}

BOOL CGamutChecker::IsOutOfGamut(const BYTE* pixel) const {
    if (!m_link)
        return FALSE;
    BYTE adapted[4];
    // The adapted colour goes to a local buffer, four bytes for CMYK as the widest format, so the
    // caller's pixel stays unchanged.
    if (m_colorAdapt.ChangesRows() && AdaptRowOfFormat(m_colorAdapt, m_inFormat, pixel, adapted, 1)) pixel = adapted;
    BYTE value = 0;
    m_link->Transform(pixel, &value, 1);
    return int(value) > m_threshold ? TRUE : FALSE;
}

void CGamutChecker::Release() {
    m_link.reset();
    m_threshold = 0;
    m_colorAdapt = CColorAdapt();
}
