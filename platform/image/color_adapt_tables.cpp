// The adaptation's byte tables and the row operations that run through them.
#include "platform/image/color_adapt.h"

#include "platform/image/color_adapt_simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One channel's steps on t in 0..1, in page order: brightness, contrast, balance.
struct ToneSteps {
    // In each field 1 means that ApplySteps skips the step.
    double brightnessGamma = 1;  // t^g
    double contrastPower = 1;    // t^k / (t^k + (1 - t)^k)
    double balanceGamma = 1;     // t^g
};

// Positive values lighten: 100 gives the exponent 1/3, which takes 0.5 to about 0.79; -100 gives
// 3, which takes it to 0.125.
double Brightness(int value) { return std::pow(3.0, -value / 100.0); }
// At 100 the power is 3: 0.25 falls to about 0.036 and 0.75 rises to about 0.964, while 0.5 stays.
// Negative values flatten the curve in the same way.
double Contrast(int value) { return std::pow(3.0, value / 100.0); }
// Gentler than brightness: 100 gives the exponent 0.5, taking 0.25 to 0.5, and -100 gives 2,
// taking it to 0.0625.
double Balance(int value) { return std::pow(2.0, -value / 100.0); }

// Every step maps 0..1 onto itself and keeps both ends, so the result of one is valid input for
// the next. The order matters, since the steps do not commute.
double ApplySteps(const ToneSteps& s, double t) {
    if (s.brightnessGamma != 1) t = std::pow(t, s.brightnessGamma);
    if (s.contrastPower != 1 && t > 0 && t < 1) {
        const double a = std::pow(t, s.contrastPower), b = std::pow(1 - t, s.contrastPower);
        t = a / (a + b);
    }
    if (s.balanceGamma != 1) t = std::pow(t, s.balanceGamma);
    return t;
}

// Halves round up, so 127.5 becomes 128. The clamp comes before the cast because converting a
// double outside the byte's range is undefined.
BYTE RoundByte(double v) { return BYTE(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); }

// table[x] = curve(255 * steps(x / 255)); a null curve is the straight line.
void BuildTone(BYTE* table, const ToneSteps& steps, const CWSplinParms* curve) {
    // The steps work on 0..1 but the curve on 0..255, hence the scaling in between. Rounding
    // happens once, at the end.
    for (int x = 0; x < 256; ++x) {
        double v = 255.0 * ApplySteps(steps, x / 255.0);
        if (curve) v = curve->Evaluate(v);
        table[x] = RoundByte(v);
    }
}

// Ink is the inverse of light: ink(x) = 255 - light(255 - x).
void InkFromLight(BYTE* ink, const BYTE* light) {
    // If light[155] is 175, ink[100] becomes 80: a lighter tone means less ink.
    for (int x = 0; x < 256; ++x) ink[x] = BYTE(255 - light[255 - x]);
}

// Values pushed past an end gather there: with a shift of 20, every x from 235 up becomes 255.
void BuildShift(BYTE* table, double shift) {
    for (int x = 0; x < 256; ++x) table[x] = RoundByte(x + shift);
}

bool IsIdentity(const BYTE* table) {
    for (int x = 0; x < 256; ++x)
        if (table[x] != x) return false;
    return true;
}

// Three tables over packed 3-byte pixels; t0 for byte 0 of each pixel. Vector lookups where the
// processor has them, then plain byte loads and stores for the rest.
void Map3(const BYTE* t0, const BYTE* t1, const BYTE* t2, const BYTE* const forms[3], const BYTE* in, BYTE* out,
          std::size_t count) {
    // The vector code does whole groups of 32 pixels and the loop below the rest: of 100 pixels it
    // does 96 and leaves 4. Forms and tables must describe the same mapping, or the end of a row
    // would differ from its start.
    if (color_adapt_simd::Available()) {
        const std::size_t done = color_adapt_simd::Map3(forms, in, out, count);
        in += 3 * done, out += 3 * done, count -= done;
    }
    for (std::size_t i = 0; i < count; ++i, in += 3, out += 3) {
        const BYTE a = t0[in[0]], b = t1[in[1]], c = t2[in[2]];
        out[0] = a;
        out[1] = b;
        out[2] = c;
    }
}

void Map4(const BYTE (*t)[256], const BYTE* const forms[4], const BYTE* in, BYTE* out, std::size_t count) {
    if (color_adapt_simd::Available()) {
        const std::size_t done = color_adapt_simd::Map4(forms, in, out, count);
        in += 4 * done, out += 4 * done, count -= done;
    }
    const BYTE *t0 = t[0], *t1 = t[1], *t2 = t[2], *t3 = t[3];
    for (std::size_t i = 0; i < count; ++i, in += 4, out += 4) {
        const BYTE a = t0[in[0]], b = t1[in[1]], c = t2[in[2]], d = t3[in[3]];
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = d;
    }
}

// An in-place row is already its own result.
void CopyRow(const BYTE* in, BYTE* out, std::size_t bytes) {
    if (in != out) std::memmove(out, in, bytes);
}

}  // namespace

// The order is fixed: byte tables first, then the shuffle forms made from them, then the identity
// flag. Code that changes a byte table must rebuild its form too, since the vector lookups read
// nothing else.
void CColorAdapt::BuildTables() {
    Tables& t = m_tables;
    if (IsNeutral()) {
        for (auto* table : {t.rgb[0], t.rgb[1], t.rgb[2], t.ink[0], t.ink[1], t.ink[2], t.ink[3], t.lab[0],
                            t.lab[1], t.lab[2]})
            for (int x = 0; x < 256; ++x) table[x] = BYTE(x);
    } else {
        BuildValueTables();
    }
    for (int c = 0; c < 3; ++c) {
        color_adapt_simd::BuildShuffleForm(t.rgb[c], t.rgbForm[c]);
        color_adapt_simd::BuildShuffleForm(t.lab[c], t.labForm[c]);
    }
    for (int c = 0; c < 4; ++c) color_adapt_simd::BuildShuffleForm(t.ink[c], t.inkForm[c]);

    // One flag covers all row kinds, so a change in a single table sends every kind through the
    // lookups. C, M and Y need no test: they mirror R, G and B, and the mirror of an identity
    // table is an identity. Black is built separately and is tested itself.
    t.identity = true;
    for (const BYTE* table : {t.rgb[0], t.rgb[1], t.rgb[2], t.ink[3], t.lab[0], t.lab[1], t.lab[2]})
        t.identity = t.identity && IsIdentity(table);
}

void CColorAdapt::BuildValueTables() {
    Tables& t = m_tables;
    const BOOL oneCurve = m_gradation.GetOneCurve();
    ToneSteps tone;
    tone.brightnessGamma = m_brightness ? Brightness(m_brightness) : 1;
    tone.contrastPower = m_contrast ? Contrast(m_contrast) : 1;
    for (int c = 0; c < 3; ++c) {
        // A copy for each channel, so that one channel's balance does not reach the next or the
        // black table, which uses tone below.
        ToneSteps channel = tone;
        channel.balanceGamma = m_balance[c] ? Balance(m_balance[c]) : 1;
        // With one curve, curve 0 serves all three channels; the other two are ignored.
        BuildTone(t.rgb[c], channel, &m_gradation.GetCurve(oneCurve ? 0 : c));
        InkFromLight(t.ink[c], t.rgb[c]);
    }
    // Black has no balance; it follows the gradation only where one curve serves every channel.
    BYTE black[256];
    BuildTone(black, tone, oneCurve ? &m_gradation.GetCurve(0) : nullptr);
    InkFromLight(t.ink[3], black);

    // Lightness takes curve 0 in either mode and no balance, which goes into the shifts of a and b
    // instead.
    BuildTone(t.lab[0], tone, &m_gradation.GetCurve(0));
    // Red is +a, green -a; yellow is +b, blue -b: 20 units at the ends.
    BuildShift(t.lab[1], 0.1 * (m_balance[0] - m_balance[1]));
    // Full blue (100) shifts b by -20, so the neutral 128 becomes 108.
    BuildShift(t.lab[2], -0.2 * m_balance[2]);
}

void CColorAdapt::AdaptRgbRow(const BYTE* in, BYTE* out, int count) const {
    // Must come before the casts below, which would turn a negative count into a huge size.
    if (count <= 0) return;
    if (m_tables.identity) return CopyRow(in, out, std::size_t(count) * 3);
    const BYTE* const forms[3] = {m_tables.rgbForm[0], m_tables.rgbForm[1], m_tables.rgbForm[2]};
    Map3(m_tables.rgb[0], m_tables.rgb[1], m_tables.rgb[2], forms, in, out, std::size_t(count));
}

// Byte 0 of a display pixel is blue, so tables and forms are both passed in reverse order.
// Swapping just one of the two would exchange red and blue in part of the row.
void CColorAdapt::AdaptDibRow(const BYTE* in, BYTE* out, int count) const {
    if (count <= 0) return;
    if (m_tables.identity) return CopyRow(in, out, std::size_t(count) * 3);
    const BYTE* const forms[3] = {m_tables.rgbForm[2], m_tables.rgbForm[1], m_tables.rgbForm[0]};
    Map3(m_tables.rgb[2], m_tables.rgb[1], m_tables.rgb[0], forms, in, out, std::size_t(count));
}

void CColorAdapt::AdaptCmykRow(const BYTE* in, BYTE* out, int count) const {
    if (count <= 0) return;
    if (m_tables.identity) return CopyRow(in, out, std::size_t(count) * 4);
    const BYTE* const forms[4] = {m_tables.inkForm[0], m_tables.inkForm[1], m_tables.inkForm[2], m_tables.inkForm[3]};
    // Black goes through its own table, as the fourth byte of each pixel.
    Map4(m_tables.ink, forms, in, out, std::size_t(count));
}

// The a and b tables are plain shifts, so brightness, contrast and gradation reach a Lab row
// through L alone.
void CColorAdapt::AdaptLabRow(const BYTE* in, BYTE* out, int count) const {
    if (count <= 0) return;
    if (m_tables.identity) return CopyRow(in, out, std::size_t(count) * 3);
    const BYTE* const forms[3] = {m_tables.labForm[0], m_tables.labForm[1], m_tables.labForm[2]};
    Map3(m_tables.lab[0], m_tables.lab[1], m_tables.lab[2], forms, in, out, std::size_t(count));
}
