/*
 * Turns the four-ink B2A table of a CMYK profile into the text of a PostScript colour rendering
 * dictionary and saves it. PsRenderDictText picks the tag by the header's intent, checks its
 * sizes, then joins text resources, input arrays, hex table and transfer procedures in the order
 * they must appear. WritePsRenderDict commits that text to a file, or gives up when the text is
 * empty.
 */
#include "profiler/engine/ps_render_dict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/file.h"
#include "platform/base/res_chain.h"
#include "platform/color/icc_profile.h"
#include "profiler/engine/icc_profile_gen.h"
#include "resources/huel7/ps_render_ids.h"

namespace {

constexpr size_t kLut8Header = 48;

// "%0.4f" of a value 0..1, independent of the locale.
void AppendFraction(std::string& out, double value) {
    // Whole and decimal digits are printed as integers so that no locale can put a comma in: 128 /
    // 255 becomes 5020 and prints as 0.5020.
    const int scaled = int(std::lround(std::clamp(value, 0.0, 1.0) * 10000.0));
    char text[32];
    std::snprintf(text, sizeof text, "%d.%04d \n", scaled / 10000, scaled % 10000);
    out += text;
}

void AppendTable(std::string& out, const char* name, const BYTE* table) {
    out += "/";
    out += name;
    out += " [ ";
    for (int i = 0; i < 256; ++i) AppendFraction(out, table[i] / 255.0);
    out += "] def\n";
}

bool AppendResource(std::string& out, unsigned id) {
    CString text;
    if (!AfxLoadString(id, text)) return false;
    out += static_cast<const char*>(text);
    return true;
}

DWORD B2ATag(DWORD intent) {
    switch (intent) {
        case 0: return IccSignature("B2A0");
        case 2: return IccSignature("B2A2");
        // Intents 1 and 3 share the colorimetric table.
        default: return IccSignature("B2A1");
    }
}

}  // namespace

std::string PsRenderDictText(const CIccProfileGen& profile, bool* missingText) {
    const DWORD tag = B2ATag(profile.Header().renderingIntent);
    const BYTE* lut = profile.GetTagData(tag);
    const DWORD size = profile.GetTagSize(tag);
    // The size test comes before bytes 8 to 10 (inputs, outputs, grid points) are read.
    if (!lut || size < kLut8Header + 3 * 256 || lut[8] != 3 || lut[9] != 4 || lut[10] < 2) return {};
    const size_t n = lut[10], outputs = lut[9];
    const size_t slice = n * n * outputs;
    const size_t tableStart = kLut8Header + 3 * 256;
    if (size < tableStart + n * slice) return {};

    std::string out;
    bool found = AppendResource(out, IDS_PSRENDER_HEAD);
    AppendTable(out, "LInp", lut + kLut8Header);
    AppendTable(out, "aInp", lut + kLut8Header + 256);
    AppendTable(out, "bInp", lut + kLut8Header + 512);
    found &= AppendResource(out, IDS_PSRENDER_DICT);
    char head[64];
    std::snprintf(head, sizeof head, "/RenderTable [ %zu %zu %zu [\n<", n, n, n);
    out += head;
    static const char kHex[] = "0123456789ABCDEF";
    const BYTE* table = lut + tableStart;
    // One hex string per step of the first input, L, which varies slowest in the tag: 33 grid
    // points give 33 strings of 4356 bytes.
    for (size_t s = 0; s < n; ++s) {
        if (s) out += ">\n<";
        for (size_t b = 0; b < slice; ++b) {
            const BYTE v = table[s * slice + b];
            out += kHex[v >> 4];
            out += kHex[v & 15];
        }
    }
    // The table holds inks as 16 + v × 223 / 255: the transfer procedures give them back as 0..1.
    out += ">\n] 4";
    // Byte 239 arrives as 239 / 255 and gives (239 − 16) / 223 = 1; bytes outside 16..239 are
    // clamped to 0 or 1.
    for (int c = 0; c < 4; ++c) out += " { 255 mul 16 sub 223 div dup 0 lt { pop 0 } if dup 1 gt { pop 1 } if } bind";
    out += " ]\n";
    found &= AppendResource(out, IDS_PSRENDER_TAIL);
    if (missingText) *missingText = !found;
    return out;
}

int WritePsRenderDict(const CIccProfileGen& profile, const char* path) {
    bool missing = false;
    const std::string text = PsRenderDictText(profile, &missing);
    if (text.empty()) return 0;
    CSaveFile file;
    if (!file.Create(path)) return 0;
    try {
        file.Write(text.data(), text.size());
        file.Commit();
    } catch (const CException&) {
        file.Abort();
        return 0;
    }
    return missing ? 0 : 1;
}
