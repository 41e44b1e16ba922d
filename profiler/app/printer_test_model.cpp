/*
 * Turns a typed Lab colour into everything the printer test displays. The constructor checks the
 * grid size, the tables and the chart, then builds the device model, the separation and the gamut
 * clipper; after a failed check the later objects stay null and the error code tells why.
 * UpdateColor clips the colour, searches a device point for it and derives the round-trip
 * differences, the inks and the printed colour from that point. It collects texts, spin positions
 * and swatches instead of touching a window. The remaining functions convert between typed values,
 * grid indices and table bytes.
 */
#include "profiler/app/printer_test_model.h"

#include <algorithm>
#include <cmath>

#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/lab_encoding.h"
#include "platform/color/mdl_color_link.h"
#include "platform/measure/grid_desc.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/device_lab_source.h"
#include "profiler/engine/gamut_clipper.h"
#include "profiler/engine/separation_source.h"
#include "profiler/engine/uvw_model.h"
#include "resources/huel7/printer_test_ids.h"

// The device model with its backward search reachable, so that a search can be made to fail.
class CPrinterTestUvwModel : public CUvwModel {
public:
    using CUvwModel::CUvwModel;
    void SetSearchBudget(long visits) { m_extended->SetSearchBudget(visits); }
};

namespace {

constexpr double kDegrees = 57.29577951307855;
constexpr double kRadians = 0.017453292519944444;
constexpr const char* kNoPoint = "-";

// Controls of the outputs.
constexpr int kRequested[3] = {IDC_PT_REQ_L, IDC_PT_REQ_A, IDC_PT_REQ_B}, kRequestedCh[2] = {IDC_PT_REQ_C, IDC_PT_REQ_H};
constexpr int kClipped[3] = {IDC_PT_CLIP_L, IDC_PT_CLIP_A, IDC_PT_CLIP_B}, kClippedCh[2] = {IDC_PT_CLIP_C, IDC_PT_CLIP_H};
constexpr int kUvw[3] = {IDC_PT_U, IDC_PT_V, IDC_PT_W}, kDevice[3] = {IDC_PT_DEV_1, IDC_PT_DEV_2, IDC_PT_DEV_3};
constexpr int kUvwDiff[3] = {IDC_PT_UVW_DIFF_1, IDC_PT_UVW_DIFF_2, IDC_PT_UVW_DIFF_3};
constexpr int kLabDiff[3] = {IDC_PT_LAB_DIFF_1, IDC_PT_LAB_DIFF_2, IDC_PT_LAB_DIFF_3};
constexpr int kBox[3] = {IDC_PT_BOX_1, IDC_PT_BOX_2, IDC_PT_BOX_3};
constexpr int kInks[7] = {IDC_PT_INK_1, IDC_PT_INK_2, IDC_PT_INK_3, IDC_PT_INK_4, IDC_PT_INK_5, IDC_PT_INK_6, IDC_PT_INK_7};
constexpr int kProfileBytes[7] = {IDC_PT_PROF_1, IDC_PT_PROF_2, IDC_PT_PROF_3, IDC_PT_PROF_4,
                                  IDC_PT_PROF_5, IDC_PT_PROF_6, IDC_PT_PROF_7};
constexpr int kPrinted[3] = {IDC_PT_PRINT_L, IDC_PT_PRINT_A, IDC_PT_PRINT_B}, kPrintedCh[2] = {IDC_PT_PRINT_C, IDC_PT_PRINT_H};

class CWriter {
public:
    explicit CWriter(PrinterTestOutput& out) : m_out(out) {}
    void Put(int control, const char* format, int value) { m_out.texts.emplace_back(control, FormatString(format, value)); }
    void Put(int control, const char* text) { m_out.texts.emplace_back(control, CString(text)); }
    void Spin(int control, int value) { m_out.spins.emplace_back(control, value); }

private:
    PrinterTestOutput& m_out;
};

// Takes 8-bit Lab bytes. Without a monitor link the result is 0, which is black.
COLORREF Swatch(CMdlColorLink* monitor, const BYTE* lab) {
    if (!monitor) return 0;
    BYTE rgb[3] = {0, 0, 0};
    monitor->Transform(lab, rgb, 1);
    return RGB(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

const CString* PrinterTestOutput::Text(int control) const {
    // Searches from the end, because the writer only appends: when a control was written twice,
    // the later text is the one found.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        if (it->first == control) return &it->second;
    return nullptr;
}

CPrinterTestModel::CPrinterTestModel(const CColArrGrid& grid, unsigned n, const CFunc_8Tab3Mft& b2a0,
                                     const CFunc_8Tab3Mft& gamt, WORD blackPercent)
    : m_n(n), m_b2a0(b2a0), m_gamt(gamt) {
    // A lut8 table has 2 to 255 points per axis; fewer make the grid index arithmetic divide by 0.
    if (n < 2 || n > 255) {
        Fail(kGridSize);
        return;
    }
    if (b2a0.IsEmpty() || gamt.IsEmpty() || gamt.GetOutputs() < 1) {
        Fail(kNoTables);
        return;
    }
    const CGridDesc1* desc = grid.GetDesc();
    if (!desc) {
        Fail(kNoChart);
        return;
    }
    m_device = std::make_unique<CDeviceLabSource>(FineGridPoints(grid), grid, blackPercent);
    // The failed source is kept in m_device. Fail stores only the pointer to the detail text, so
    // that text has to stay valid as long as the model may be asked for it.
    if (!m_device->IsValid()) {
        Fail(kChartIncomplete, m_device->GetError());
        return;
    }

    m_model = std::make_unique<CPrinterTestUvwModel>(int(n), *m_device);
    // Cuts instead of rounding: a volume of 0.98765 becomes 9876 and is given as 98.76.
    m_volume = std::floor(m_model->GetVolume() * 10000.0) / 100.0;
    m_separation = std::make_unique<CGridSeparationFunc>(*desc);
    // The clipper works on 16-bit Lab, so it gets this 16-bit form of the gamut table, with
    // GenDelta called before the clipper is built. The members are declared so that the clipper is
    // destroyed before the table and the device source it was built on.
    m_gamut16 = std::make_unique<CFunc_16Tab3Mft>(gamt);
    m_gamut16->GenDelta();
    m_clipper = std::make_unique<CGamutClipper>(*m_gamut16, m_gamut16->GetInputTables(), *m_device);
}

CPrinterTestModel::~CPrinterTestModel() = default;

void CPrinterTestModel::Fail(Error error, const char* detail) {
    m_error = error;
    m_errorDetail = detail ? detail : "";
}

int CPrinterTestModel::GetSeparationChannels() const { return m_separation ? m_separation->GetChannels() : 0; }

int CPrinterTestModel::GetProfileOutputs() const { return m_b2a0.GetOutputs(); }

void CPrinterTestModel::SetSearchBudget(long visits) {
    if (m_model) m_model->SetSearchBudget(visits);
}

int CPrinterTestModel::ClampRequested(int channel, int value) {
    return channel == 0 ? std::clamp(value, 0, 100) : std::clamp(value, -128, 127);
}

// Rounds to the nearest byte: index 5 of 17 points gives 5 / 16 * 255 + 0.5 = 80.19, hence 80.
// Raising n to at least 2 keeps the divisor from becoming 0.
int CPrinterTestModel::GridIndexToByte(int index, unsigned n) {
    const int last = int(std::max(n, 2u)) - 1;
    const int g = std::clamp(index, 0, last);
    return int(std::trunc(double(g) / double(last) * 255.0 + 0.5));
}

// Only the asked channel carries a value; the other two go through the inverse tables as 0 and
// their results are ignored. The L byte is then scaled to 0..100, so 128 gives 12928 / 255 = 50,
// while a and b just lose their offset of 128. The channel must be 0, 1 or 2.
int CPrinterTestModel::GridIndexToRequested(int channel, int index) const {
    BYTE bytes[3] = {0, 0, 0};
    bytes[channel] = BYTE(GridIndexToByte(index, m_n));
    m_b2a0.GetInputTables().Inv(bytes, bytes);
    const int byte = bytes[channel];
    return channel == 0 ? (100 * byte + 128) / 255 : byte - 128;
}

// Clamps before the casts, which would otherwise wrap: an a of 130 becomes 127 and then byte 255.
// An L of 50 gives 12800 / 100 = 128.
void CPrinterTestModel::RequestedBytes(const PrinterTestLab& lab, BYTE* bytes) {
    bytes[0] = BYTE((255 * ClampRequested(0, lab.L) + 50) / 100);
    bytes[1] = BYTE(ClampRequested(1, lab.a) + 128);
    bytes[2] = BYTE(ClampRequested(2, lab.b) + 128);
}

void CPrinterTestModel::RequestedToGridIndices(const PrinterTestLab& lab, int* indices) const {
    BYTE bytes[3], grid[3];
    RequestedBytes(lab, bytes);
    m_b2a0.GetInputTables().Trn(bytes, grid);
    // Nearest grid point, the counterpart of GridIndexToByte: byte 80 with 17 points gives 80 * 16
    // / 255 + 0.5 = 5.52, hence index 5 again.
    for (int c = 0; c < 3; ++c) indices[c] = int(std::trunc(grid[c] * double(m_n - 1) / 255.0 + 0.5));
}

// Scales a and b by the same factor so that the hue stays: a 3, b 4 with chroma 10 becomes 6 and
// 8. A neutral colour has no direction to scale along and is left alone, so once chroma 0 has been
// applied, a larger chroma no longer brings the colour back. The final clamp can shorten the
// result: a 100, b 0 with chroma 150 ends at a 127.
void CPrinterTestModel::ApplyChroma(PrinterTestLab& lab, int chroma) {
    const int c = std::clamp(chroma, 0, 150);
    const double r = std::hypot(lab.a, lab.b);
    if (!(r > 0.0)) return;
    const double a = std::floor(lab.a / r * c + 0.5), b = std::floor(lab.b / r * c + 0.5);
    lab.a = std::clamp(int(a), -128, 127);
    lab.b = std::clamp(int(b), -128, 127);
}

// Turns the colour around the neutral axis at its present chroma: a 30, b 0 with hue 90 becomes a
// 0, b 30. With a radius of 0 both stay 0. Rounding to whole numbers can shift the chroma
// slightly.
void CPrinterTestModel::ApplyHue(PrinterTestLab& lab, int hue) {
    const double t = std::clamp(hue, -180, 179) * kRadians;
    const double r = std::hypot(lab.a, lab.b);
    lab.a = std::clamp(int(std::floor(std::cos(t) * r + 0.5)), -128, 127);
    lab.b = std::clamp(int(std::floor(std::sin(t) * r + 0.5)), -128, 127);
}

PrinterTestOutput CPrinterTestModel::UpdateColor(const PrinterTestLab& lab, bool writeAb, bool writeCh,
                                                 CMdlColorLink* monitor) {
    PrinterTestOutput out;
    if (!IsValid()) return out;
    CWriter w(out);

    // 1 to 4: the requested colour as typed, with its chroma and hue.
    w.Put(kRequested[0], "%4d", lab.L);
    w.Put(kRequested[1], "%4d", lab.a);
    w.Put(kRequested[2], "%4d", lab.b);
    if (writeAb) {
        w.Put(IDC_PT_A, "%4d", lab.a);
        w.Put(IDC_PT_B, "%4d", lab.b);
        w.Spin(IDC_PT_A_SPIN, lab.a);
        w.Spin(IDC_PT_B_SPIN, lab.b);
    }
    const int chroma = int(std::floor(std::hypot(lab.a, lab.b) + 0.5));
    const int hue = int(std::floor(std::atan2(lab.b, lab.a) * kDegrees + 0.5));
    if (writeCh) {
        w.Put(IDC_PT_C, "%4d", chroma);
        w.Put(IDC_PT_H, "%4d", hue);
        w.Spin(IDC_PT_C_SPIN, chroma);
        w.Spin(IDC_PT_H_SPIN, hue);
    }
    w.Put(kRequestedCh[0], "%4d", chroma);
    w.Put(kRequestedCh[1], "%4d", hue);

    // 5 to 7: the requested bytes and the colour clipped into the gamut.
    BYTE requested[3];
    RequestedBytes(lab, requested);
    out.requested = Swatch(monitor, requested);
    WORD requested16[3], clipped16[3];
    Lab8ToLab16(requested, requested16);
    out.clippedChanged = m_clipper->Clip(requested16, clipped16) != 0;
    BYTE clipped[3];
    // The 8-bit form serves only the texts and the swatch; the device search below goes on with
    // clipped16 and so keeps the full precision.
    Lab16ToLab8(clipped16, clipped);
    const int clippedA = clipped[1] - 128, clippedB = clipped[2] - 128;
    w.Put(kClipped[0], "%4d", (100 * clipped[0] + 128) / 255);
    w.Put(kClipped[1], "%4d", clippedA);
    w.Put(kClipped[2], "%4d", clippedB);
    // The casts cut toward zero, while the requested colour's figures are rounded: a 5, b 6 shows
    // chroma 7 here and 8 there.
    w.Put(kClippedCh[0], "%4d", int(std::hypot(clippedA, clippedB)));
    w.Put(kClippedCh[1], "%4d", int(std::atan2(clippedB, clippedA) * kDegrees));
    out.clipped = Swatch(monitor, clipped);

    // 8 to 13: UVW and the extended device point, the round trips, the box and how far outside.
    WORD uvw[3], device[3] = {0, 0, 0};
    m_model->LabToUvw(clipped16, uvw);
    // The search can fail, and everything derived from the device point depends on this flag; the
    // fields concerned then show a dash.
    const bool found = m_model->UvwToDevice(uvw, device);
    out.devicePointFound = found;
    for (int c = 0; c < 3; ++c) w.Put(kUvw[c], "%4x", uvw[c]);
    int32_t box[3] = {0, 0, 0};
    BYTE index8[3] = {0, 0, 0};
    if (found) {
        WORD uvw2[3], lab2[3];
        // Runs the found point forward again to UVW and Lab. The differences from the values
        // searched for show how closely the search hit, in 16-bit units.
        m_model->DeviceToUvw(device, uvw2);
        m_model->UvwToLab(uvw2, lab2);
        m_model->ToIndex8(device, index8);
        m_model->NormalizeToBox(device, box);
        for (int c = 0; c < 3; ++c) {
            w.Put(kDevice[c], "%4x", device[c]);
            w.Put(kUvwDiff[c], "%4d", int(uvw[c]) - int(uvw2[c]));
            w.Put(kLabDiff[c], "%4d", int(clipped16[c]) - int(lab2[c]));
            w.Put(kBox[c], "%3d", box[c] / 256);
        }
        // Percentage of the 16-bit full scale: an amount of 32768 gives 3277056 / 65535 = 50, and
        // 65535 gives 100.
        w.Put(IDC_PT_OUTSIDE_CLIPPED, "%3d", (100 * int(m_model->OutsideAmount(device)) + 256) / 65535);
    } else {
        for (int c = 0; c < 3; ++c)
            for (int control : {kDevice[c], kUvwDiff[c], kLabDiff[c], kBox[c]}) w.Put(control, kNoPoint);
        w.Put(IDC_PT_OUTSIDE_CLIPPED, kNoPoint);
    }
    // A second search, this time from the colour before clipping, shows how far outside the
    // requested colour itself lies. It can fail independently of the first one.
    WORD uvwRequested[3], deviceRequested[3] = {0, 0, 0};
    m_model->LabToUvw(requested16, uvwRequested);
    if (m_model->UvwToDevice(uvwRequested, deviceRequested))
        w.Put(IDC_PT_OUTSIDE_REQUESTED, "%3d", (100 * int(m_model->OutsideAmount(deviceRequested)) + 256) / 65535);
    else
        w.Put(IDC_PT_OUTSIDE_REQUESTED, kNoPoint);

    // 14: the inks of the separation at the box; channels past the function's stay empty.
    int32_t inks[7] = {0, 0, 0, 0, 0, 0, 0};
    // Runs even without a device point, on a box left at zero, because the channel count is still
    // needed to tell which fields stay empty. The inks computed that way are not shown.
    const int channels = CSeparationSource::EvalExtrapolated(*m_separation, box, inks);
    for (int c = 0; c < 7; ++c) {
        if (c >= 4 && c >= channels)
            w.Put(kInks[c], "");
        else if (found)
            w.Put(kInks[c], "%3d", inks[c]);
        else
            w.Put(kInks[c], kNoPoint);
    }

    // 15: the bytes of the profile's own table.
    BYTE profile[CFunc_8Tab3Mft::kMaxChannels] = {};
    // Looks up the requested colour, not the clipped one, and needs no device point, so these
    // bytes appear even when the search failed.
    m_b2a0.Trn(requested, profile);
    const int outputs = m_b2a0.GetOutputs();
    for (int c = 0; c < 7; ++c) {
        if (c >= 4 && c >= outputs)
            w.Put(kProfileBytes[c], "");
        else
            w.Put(kProfileBytes[c], "%3d", profile[c]);
    }

    // 16: the colour the measured chart prints at the device point.
    if (!found) {
        for (int control : {kPrinted[0], kPrinted[1], kPrinted[2], kPrintedCh[0], kPrintedCh[1]}) w.Put(control, kNoPoint);
        // Leaves out.printed at its initial white.
        return out;
    }
    // Multiplying by 257 spreads a byte over the full 16-bit range: 255 becomes 65535 and 128
    // becomes 32896. The printed colour therefore belongs to the point rounded to 8 bits, not to
    // the exact search result.
    const WORD wide[3] = {WORD(index8[0] * 257), WORD(index8[1] * 257), WORD(index8[2] * 257)};
    WORD printed16[3];
    m_device->Transform(wide, printed16);
    BYTE printed[3];
    Lab16ToLab8(printed16, printed);
    const int printedA = printed[1] - 128, printedB = printed[2] - 128;
    w.Put(kPrinted[0], "%3d", (100 * printed[0] + 127) / 255);
    w.Put(kPrinted[1], "%3d", printedA);
    w.Put(kPrinted[2], "%3d", printedB);
    w.Put(kPrintedCh[0], "%3d", int(std::hypot(printedA, printedB)));
    w.Put(kPrintedCh[1], "%3d", int(std::atan2(printedB, printedA) * kDegrees));
    out.printed = Swatch(monitor, printed);
    return out;
}
