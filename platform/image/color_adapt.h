// CColorAdapt: the colour adaptation of one image (brightness and contrast, colour balance, gradation),
// held by the image's source profile. A new adaptation is neutral and not in effect: rows pass through
// unchanged until it is made active. Copies are independent values.
#pragma once

#include "platform/base/win_types.h"
#include "platform/image/gradation.h"

#include <cstdint>

class CTagFile;

// The adaptation's chunk in a job file.
constexpr std::uint32_t TAG_COLORADAPT = 0x54541010;

class CColorAdapt {
public:
    CColorAdapt();
    CColorAdapt(const CColorAdapt& other);
    CColorAdapt& operator=(const CColorAdapt& other);
    virtual ~CColorAdapt();

    // Whether the adaptation is in effect for the rows of its image.
    BOOL IsActive() const { return m_active; }
    void SetActive(BOOL active) { m_active = active ? TRUE : FALSE; }

    // Brightness and contrast, each -100..100 (0 neutral); values outside are taken to the ends.
    void LookupGetHellKontr(int* brightness, int* contrast) const;
    void LookupSetHellKontr(int brightness, int contrast);
    // The colour balance: cyan-red, magenta-green and yellow-blue, each -100..100 (0 neutral).
    void LookupGetFarbBalance(int* cyanRed, int* magentaGreen, int* yellowBlue) const;
    void LookupSetFarbBalance(int cyanRed, int magentaGreen, int yellowBlue);
    void LookupGetGradation(CGradation* gradation) const;
    void LookupSetGradation(const CGradation& gradation);

    // Every value neutral: the adaptation changes no pixel.
    BOOL IsNeutral() const;

    // Its chunk; the handle, 0 on failure. Load is called with the chunk current.
    int Save(CTagFile& file) const;
    int Load(CTagFile& file);

private:
    BOOL m_active = FALSE;
    int m_brightness = 0;
    int m_contrast = 0;
    int m_balance[3] = {0, 0, 0};
    CGradation m_gradation;
};
