// CColorAdapt: the colour adaptation of one image (brightness and contrast, colour balance, gradation),
// held by the image's source profile. A new adaptation is neutral and not in effect: rows pass through
// unchanged until it is made active. Copies are independent values.
//
// The row operations map every byte through 256-entry tables that the setters rebuild, so a row costs
// one lookup per byte; docs/formats/color-adapt.md gives the maths. They are const and touch nothing
// but the tables: threads may share one adaptation as long as nobody changes it meanwhile.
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

    // Whether the adaptation is in effect for the rows of its image. Every Lookup setter makes it active
    // exactly when the values are not neutral afterwards; SetActive and Load set the flag as given.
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
    // Active and not neutral: rows through it change.
    BOOL ChangesRows() const { return m_active && !m_tables.identity; }

    // Rows of count pixels; in and out may be the same row. RGB rows are R, G, B; display rows B, G, R;
    // CMYK rows four ink bytes; Lab rows L 0..255 with a and b 128 for 0. The values apply whether or
    // not the adaptation is active.
    void AdaptRgbRow(const BYTE* in, BYTE* out, int count) const;
    void AdaptDibRow(const BYTE* in, BYTE* out, int count) const;
    void AdaptCmykRow(const BYTE* in, BYTE* out, int count) const;
    void AdaptLabRow(const BYTE* in, BYTE* out, int count) const;

    // Its chunk; the handle, 0 on failure. Load is called with the chunk current and leaves the
    // adaptation unchanged when it fails.
    int Save(CTagFile& file) const;
    int Load(CTagFile& file);

    bool operator==(const CColorAdapt& other) const;
    bool operator!=(const CColorAdapt& other) const { return !(*this == other); }

private:
    // Built from the values by color_adapt_tables.cpp.
    struct Tables {
        BYTE rgb[3][256];  // R, G, B
        BYTE ink[4][256];  // C, M, Y, K
        BYTE lab[3][256];  // L, a, b
        // The same tables in the form the vector lookups take.
        BYTE rgbForm[3][256];
        BYTE inkForm[4][256];
        BYTE labForm[3][256];
        bool identity;
    };

    void ValuesChanged();
    void BuildTables();
    void BuildValueTables();

    BOOL m_active = FALSE;
    int m_brightness = 0;
    int m_contrast = 0;
    int m_balance[3] = {0, 0, 0};
    CGradation m_gradation;
    Tables m_tables;
};
