/*
 * Writes ICC profiles computed from a small mathematical printer model, and runs an external
 * colour converter to get reference values. The model turns ink amounts into RGB, mixes in some
 * grey and converts to Lab; ModelLabToCmyk goes the opposite way. Sampler functions translate
 * between these fractions and the 16-bit table values, WriteTable fills a lookup table with them,
 * and Save writes the profile and closes it. Failures are thrown as exceptions through Check.
 */
#include "tests/platform/color/color_fixtures.h"

#include <fcntl.h>
#include <lcms2.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace {

// Linear sRGB primaries adapted to D50.
const double kRgbToXyz[3][3] = {{0.4360747, 0.3850649, 0.1430804},
                                {0.2225045, 0.7168786, 0.0606169},
                                {0.0139322, 0.0971045, 0.7141733}};
// Full ink leaves 15 percent of its RGB channel, and full black leaves 10 percent of all three.
constexpr double kInkStrength = 0.85;
constexpr double kBlackStrength = 0.9;
constexpr double kDesaturation = 0.4;  // share of the neutral mixed into every colour

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Each channel becomes 0.6 of itself plus 0.4 of the mean, so greys and the mean itself do not
// change: (1, 0, 0) turns into (0.733, 0.133, 0.133). The rows of the matrix add up to the D50
// white, so (1, 1, 1) comes out as Lab 100, 0, 0 apart from rounding.
std::array<double, 3> ModelRgbToLab(double r, double g, double b) {
    const double mean = (r + g + b) / 3;
    const double v[3] = {(1 - kDesaturation) * r + kDesaturation * mean, (1 - kDesaturation) * g + kDesaturation * mean,
                         (1 - kDesaturation) * b + kDesaturation * mean};
    cmsCIEXYZ xyz;
    xyz.X = kRgbToXyz[0][0] * v[0] + kRgbToXyz[0][1] * v[1] + kRgbToXyz[0][2] * v[2];
    xyz.Y = kRgbToXyz[1][0] * v[0] + kRgbToXyz[1][1] * v[1] + kRgbToXyz[1][2] * v[2];
    xyz.Z = kRgbToXyz[2][0] * v[0] + kRgbToXyz[2][1] * v[1] + kRgbToXyz[2][2] * v[2];
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
    return {lab.L, lab.a, lab.b};
}

// Lab to CMYK fractions by the inverse of the model (full grey replacement); colours outside the
// model's gamut are clipped channel by channel.
std::array<double, 4> ModelLabToCmyk(const cmsCIELab& lab) {
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    // The inverse matrix is computed once, on the first call, and kept for the many table nodes
    // that follow.
    static const auto inverse = [] {
        const auto& m = kRgbToXyz;
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        std::array<std::array<double, 3>, 3> inv{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Taking the indices in a circle gives each cofactor its sign without a separate
                // factor. The rows come from c and the columns from r, which already transposes
                // the result as the inverse needs.
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inv[size_t(r)][size_t(c)] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        return inv;
    }();
    const double xyzv[3] = {xyz.X, xyz.Y, xyz.Z};
    double mixedv[3];
    for (int r = 0; r < 3; ++r)
        mixedv[r] = inverse[size_t(r)][0] * xyzv[0] + inverse[size_t(r)][1] * xyzv[1] + inverse[size_t(r)][2] * xyzv[2];
    struct { double n[3]; } mixed = {{mixedv[0], mixedv[1], mixedv[2]}};
    // The grey mix kept the mean, so the mean of the mixed values is also that of the original
    // ones. That allows the mix to be undone channel by channel: (0.733 - 0.4 * 0.333) / 0.6 gives
    // 1 again.
    const double mean = (mixed.n[0] + mixed.n[1] + mixed.n[2]) / 3;
    double rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = Clamp01((mixed.n[c] - kDesaturation * mean) / (1 - kDesaturation));
    // The floor of 0.1 is the darkest value that black ink alone can reach. It keeps k at or below
    // 1 and the division by lightest away from zero.
    const double lightest = std::max({rgb[0], rgb[1], rgb[2], 1 - kBlackStrength});
    // Black takes all the darkness that the three channels share. A lightest channel of 0.55 gives
    // k = 0.45 / 0.9 = 0.5.
    const double k = (1 - lightest) / kBlackStrength;
    std::array<double, 4> cmyk{};
    // What is left after black is divided out belongs to the coloured inks, and the lightest
    // channel needs none. With lightest 0.55, a channel at 0.275 needs (1 - 0.5) / 0.85 = 0.59 of
    // its ink.
    for (int c = 0; c < 3; ++c) cmyk[size_t(c)] = Clamp01((1 - rgb[c] / lightest) / kInkStrength);
    cmyk[3] = Clamp01(k);
    return cmyk;
}

cmsInt32Number CmykToLabSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    std::array<double, 3> lab = PrinterModelLab(in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0);
    cmsCIELab value = {lab[0], lab[1], lab[2]};
    // The tables go into a version 2 profile, so Lab has to use the version 2 encoding in both
    // directions.
    cmsFloat2LabEncodedV2(out, &value);
    return TRUE;
}

cmsInt32Number LabToCmykSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    cmsCIELab lab;
    cmsLabEncoded2FloatV2(&lab, in);
    std::array<double, 4> cmyk = ModelLabToCmyk(lab);
    // The model has already clamped the fractions to 0..1, so the rounded value fits in 16 bits.
    for (int c = 0; c < 4; ++c) out[c] = cmsUInt16Number(std::lround(cmyk[size_t(c)] * 65535));
    return TRUE;
}

// Channels 4 and 5 add to magenta/yellow and cyan/yellow.
cmsInt32Number SixToLabSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    double v[6];
    for (int c = 0; c < 6; ++c) v[c] = in[c] / 65535.0;
    // The extra channels can push an ink past full: magenta 1 with channel 4 at 1 would be 1.5,
    // hence the clamping.
    std::array<double, 3> lab = PrinterModelLab(Clamp01(v[0] + 0.5 * v[5]), Clamp01(v[1] + 0.5 * v[4]),
                                                Clamp01(v[2] + 0.4 * (v[4] + v[5])), v[3]);
    cmsCIELab value = {lab[0], lab[1], lab[2]};
    cmsFloat2LabEncodedV2(out, &value);
    return TRUE;
}

cmsInt32Number LabToSixSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    cmsCIELab lab;
    cmsLabEncoded2FloatV2(&lab, in);
    std::array<double, 4> cmyk = ModelLabToCmyk(lab);
    // Channel 4 gets half of what magenta and yellow have in common, channel 5 half of what cyan
    // and yellow share. Magenta 0.8 and yellow 0.6 give 0.3 in channel 4.
    const double six[6] = {cmyk[0], cmyk[1], cmyk[2], cmyk[3], 0.5 * std::min(cmyk[1], cmyk[2]),
                           0.5 * std::min(cmyk[0], cmyk[2])};
    for (int c = 0; c < 6; ++c) out[c] = cmsUInt16Number(std::lround(six[c] * 65535));
    return TRUE;
}

// Interpolates between eight measured-style corner colours, then darkens the result by black. The
// cargo must point to at least 24 bytes, three RGB bytes for each corner.
cmsInt32Number NeugebauerSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const unsigned char* corners = static_cast<const unsigned char*>(cargo);
    double f[4];
    for (int c = 0; c < 4; ++c) f[c] = in[c] / 65535.0;
    double rgb[3] = {0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        // Bit 4 of the corner number stands for the first ink, 2 for the second and 1 for the
        // third, and the eight weights add up to 1. With inks 1, 0 and 0.5, corners 4 and 5 count
        // half each and the others nothing.
        const double w = ((corner & 4) ? f[0] : 1 - f[0]) * ((corner & 2) ? f[1] : 1 - f[1]) * ((corner & 1) ? f[2] : 1 - f[2]);
        for (int c = 0; c < 3; ++c) rgb[c] += w * corners[corner * 3 + c] / 255.0;
    }
    for (int c = 0; c < 3; ++c) out[c] = cmsUInt16Number(std::lround(rgb[c] * (1 - f[3]) * 65535));
    return TRUE;
}

// Samples the function at each grid node and stores the table under the given tag. The number of
// nodes is the grid size to the power of the inputs, so more inputs call for a coarser grid.
void WriteTable(cmsHPROFILE profile, cmsTagSignature tag, int grid, int inputs, int outputs, cmsSAMPLER16 sampler,
                void* cargo = nullptr) {
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs), cmsUInt32Number(outputs));
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(grid), cmsUInt32Number(inputs),
                                            cmsUInt32Number(outputs), nullptr);
    Check(pipeline && clut, "table allocation");
    Check(cmsStageSampleCLut16bit(clut, sampler, cargo, 0), "table sampling");
    // The pipeline owns the stage from here on, so freeing the pipeline frees both. That can
    // happen right after writing, because the profile keeps its own copy.
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, clut);
    Check(cmsWriteTag(profile, tag, pipeline), "table tag");
    cmsPipelineFree(pipeline);
}

cmsHPROFILE NewLutProfile(cmsProfileClassSignature deviceClass, cmsColorSpaceSignature space,
                          cmsColorSpaceSignature pcs, const char* description) {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    Check(profile != nullptr, "profile");
    // A version below 4 makes the library write the older table type, which the Lab encoding in
    // the samplers has to match.
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, deviceClass);
    cmsSetColorSpace(profile, space);
    cmsSetPCS(profile, pcs);
    cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    return profile;
}

// Takes over the profile: the handle is closed here and must not be used afterwards.
void Save(cmsHPROFILE profile, const std::string& path) {
    Check(cmsSaveProfileToFile(profile, path.c_str()), "profile save");
    cmsCloseProfile(profile);
}

}  // namespace

// Black scales all three channels after the coloured inks have acted. No ink gives (1, 1, 1), the
// paper white; full first ink alone gives (0.15, 1, 1).
std::array<double, 3> PrinterModelLab(double c, double m, double y, double k) {
    const double black = 1 - kBlackStrength * k;
    return ModelRgbToLab((1 - kInkStrength * c) * black, (1 - kInkStrength * m) * black, (1 - kInkStrength * y) * black);
}

void WriteSrgbProfile(const std::string& path) { Save(cmsCreate_sRGBProfile(), path); }

void WriteLabIdentityProfile(const std::string& path) { Save(cmsCreateLab4Profile(nullptr), path); }

void WriteCmykPrinterProfile(const std::string& path) {
    cmsHPROFILE profile = NewLutProfile(cmsSigOutputClass, cmsSigCmykData, cmsSigLabData, "Test CMYK printer");
    // 11 steps for four inks make 14,641 nodes; the Lab direction has three inputs and can afford
    // 33 steps, or 35,937 nodes.
    WriteTable(profile, cmsSigAToB0Tag, 11, 4, 3, CmykToLabSampler);
    WriteTable(profile, cmsSigBToA0Tag, 33, 3, 4, LabToCmykSampler);
    Save(profile, path);
}

void WriteSixColorProfile(const std::string& path) {
    cmsHPROFILE profile = NewLutProfile(cmsSigOutputClass, cmsSigMCH6Data, cmsSigLabData, "Test six-colour printer");
    // Six inputs allow just 5 steps, which already makes 15,625 nodes.
    WriteTable(profile, cmsSigAToB0Tag, 5, 6, 3, SixToLabSampler);
    WriteTable(profile, cmsSigBToA0Tag, 33, 3, 6, LabToSixSampler);
    Save(profile, path);
}

void WriteCmykToRgbInputProfile(const std::string& path, const unsigned char* corners) {
    cmsHPROFILE profile = NewLutProfile(cmsSigInputClass, cmsSigCmykData, cmsSigRgbData, "Test CMYK input");
    // The connection space of this profile is RGB, so the table yields RGB directly. The cast is
    // needed for the untyped cargo pointer; the sampler only reads the corners.
    WriteTable(profile, cmsSigAToB0Tag, 9, 4, 3, NeugebauerSampler, const_cast<unsigned char*>(corners));
    Save(profile, path);
}

// Feeds the lines to the converter on its standard input and returns the numbers it prints, one
// row per line of output. Input comes from a file, so nothing has to be written while the output
// is being read.
std::vector<std::vector<double>> RunTransicc(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& inputLines) {
    TempDir dir;
    const std::string inputPath = dir.file("input.txt");
    std::string input;
    for (const std::string& line : inputLines) input += line + "\n";
    WriteWholeFile(inputPath, input);

    int out[2];
    Check(pipe(out) == 0, "pipe");
    pid_t child = fork();
    Check(child >= 0, "fork");
    if (child == 0) {
        int in = open(inputPath.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        close(out[0]);
        std::vector<char*> argv;
        std::string program = CALDERINE_TRANSICC;
        argv.push_back(program.data());
        // Arguments must be writable and stay in place until execv. The copies are complete before
        // their addresses are taken, so no later growth can move them, and the list has to end
        // with a null pointer.
        std::vector<std::string> copies = arguments;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if the program could not be started; the parent then sees status 127 and
        // throws.
        _exit(127);
    }
    // The parent's write end must be closed, or the read loop would not end when the child exits.
    // Reading comes before waitpid so that a child with much output cannot block on a full pipe.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "transicc failed");

    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<double> numbers;
        std::istringstream fields(line);
        double v;
        while (fields >> v) numbers.push_back(v);
        // Reading stops at the first word that is not a number, so a line starting with text
        // yields nothing and is dropped, while "12.5 3 x" gives 12.5 and 3.
        if (!numbers.empty()) rows.push_back(numbers);
    }
    return rows;
}
