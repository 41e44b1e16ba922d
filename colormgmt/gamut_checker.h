// CGamutChecker: tells whether a source colour lies outside a printer's gamut, through a colour link of
// its own that yields one gamut value per pixel (0 inside, growing with the distance outside). Colours
// are first adapted by the source profile's colour adaptation, as copied by Create.
#pragma once

#include "platform/base/win_types.h"
#include "platform/image/color_adapt.h"

#include <memory>

class CImageProfile;
class CMdlColorLink;
class CProfileBase;

class CGamutChecker {
public:
    CGamutChecker();
    ~CGamutChecker();
    CGamutChecker(const CGamutChecker&) = delete;
    CGamutChecker& operator=(const CGamutChecker&) = delete;

    // Builds the link from the source profile (unless the source is Lab) to the printer's gamut.
    // Non-zero when the link could be made; without one every colour counts as inside.
    BOOL Create(CImageProfile* source, const CProfileBase* printer);
    // 1 when the pixel (in the source's format) is out of gamut.
    BOOL IsOutOfGamut(const BYTE* pixel) const;
    // Deletes the link.
    void Release();

    BOOL HasLink() const { return m_link != nullptr; }
    int GetInFormat() const { return m_inFormat; }
    int GetThreshold() const { return m_threshold; }

private:
    std::unique_ptr<CMdlColorLink> m_link;
    int m_inFormat = 0;
    int m_threshold = 0;
    CColorAdapt m_colorAdapt;  // the source profile's, copied
};
