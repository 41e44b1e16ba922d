// mft_gen: writes qvui7's four built-in colour tables as .mft files into a folder, for the program's
// resource bundle: "rgbtocmyk" and "cmyktorgb" from the fixed RGB <-> CMYK rules, "labtorgb" and
// "labtocmyk" from lcms2's built-in Lab (D50) and sRGB profiles (the latter through the fixed CMYK rule).
// docs/formats/mft.md describes the tables.
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "colormgmt/builtin_conversions.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mft_8.h"

namespace {

constexpr int kRgbToCmykPoints = 33;
constexpr int kCmykToRgbPoints = 9;
constexpr int kLabPoints = 33;

bool WriteTable(const std::string& path, const CObject& table) {
    try {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store, 4096);
        archive.WriteObject(&table);
        archive.Close();
        file.Close();
        return true;
    } catch (const CException& e) {
        std::fprintf(stderr, "mft_gen: %s: %s\n", path.c_str(), e.what());
        return false;
    }
}

// A grid sampled from a row conversion: every grid point's input bytes through convert.
template <class Table, class Convert>
bool SampleTable(Table& table, Convert convert) {
    int inputs = table.GetInputs();
    std::vector<BYTE> in(table.GetPointCount() * size_t(inputs));
    for (size_t i = 0; i < table.GetPointCount(); ++i) table.GenGridPoint(i, in.data() + i * size_t(inputs));
    std::vector<BYTE> out(table.GetEntryCount());
    convert(in.data(), out.data(), table.GetPointCount());
    return table.Define(out.data(), out.size());
}

// Lab bytes to sRGB bytes through lcms2, in floating point so that only the result is rounded.
class LabToSrgb {
public:
    LabToSrgb() {
        m_lab = cmsCreateLab4Profile(nullptr);
        m_srgb = cmsCreate_sRGBProfile();
        if (m_lab && m_srgb)
            m_transform = cmsCreateTransform(m_lab, TYPE_Lab_DBL, m_srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    }
    ~LabToSrgb() {
        if (m_transform) cmsDeleteTransform(m_transform);
        if (m_srgb) cmsCloseProfile(m_srgb);
        if (m_lab) cmsCloseProfile(m_lab);
    }
    bool Ok() const { return m_transform != nullptr; }
    void Row(const BYTE* lab, BYTE* rgb, size_t count) const {
        for (size_t i = 0; i < count; ++i, lab += 3, rgb += 3) {
            cmsCIELab in{lab[0] * 100.0 / 255.0, lab[1] - 128.0, lab[2] - 128.0};
            double out[3];
            cmsDoTransform(m_transform, &in, out, 1);
            for (int c = 0; c < 3; ++c) rgb[c] = BYTE(std::clamp(out[c], 0.0, 1.0) * 255.0 + 0.5);
        }
    }

private:
    cmsHPROFILE m_lab = nullptr;
    cmsHPROFILE m_srgb = nullptr;
    cmsHTRANSFORM m_transform = nullptr;
};

// A Lab table: identity input and output tables around a grid sampled from convert.
template <class Convert>
bool LabTable(CFunc_8Tab3Mft& function, int outputs, Convert convert) {
    CMft3_8 grid(kLabPoints, outputs);
    if (!SampleTable(grid, convert)) return false;
    std::vector<BYTE> inputTables(3 * 256), outputTables(size_t(outputs) * 256);
    for (size_t i = 0; i < inputTables.size(); ++i) inputTables[i] = BYTE(i % 256);
    for (size_t i = 0; i < outputTables.size(); ++i) outputTables[i] = BYTE(i % 256);
    return function.Define(inputTables.data(), kLabPoints, outputs, grid.Data(), outputTables.data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mft_gen <output folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    LabToSrgb labToSrgb;
    if (!labToSrgb.Ok()) {
        std::fprintf(stderr, "mft_gen: lcms2 gives no Lab to sRGB transform\n");
        return 1;
    }
    auto labToRgbRow = [&](const BYTE* lab, BYTE* rgb, size_t n) { labToSrgb.Row(lab, rgb, n); };
    auto labToCmykRow = [&](const BYTE* lab, BYTE* cmyk, size_t n) {
        std::vector<BYTE> rgb(3 * n);
        labToSrgb.Row(lab, rgb.data(), n);
        RgbToCmykFixedRow(rgb.data(), cmyk, n);
    };

    CMft3_8 rgbToCmyk(kRgbToCmykPoints, 4);
    CMft4_8 cmykToRgb(kCmykToRgbPoints, 3);
    CFunc_8Tab3Mft labToCmyk, labToRgb;
    bool ok = SampleTable(rgbToCmyk, RgbToCmykFixedRow) && SampleTable(cmykToRgb, CmykToRgbFixedRow) &&
              LabTable(labToCmyk, 4, labToCmykRow) && LabTable(labToRgb, 3, labToRgbRow);
    if (!ok) {
        std::fprintf(stderr, "mft_gen: a table could not be defined\n");
        return 1;
    }
    ok = WriteTable(folder + "/rgbtocmyk.mft", rgbToCmyk) && WriteTable(folder + "/cmyktorgb.mft", cmykToRgb) &&
         WriteTable(folder + "/labtocmyk.mft", labToCmyk) && WriteTable(folder + "/labtorgb.mft", labToRgb);
    return ok ? 0 : 1;
}
