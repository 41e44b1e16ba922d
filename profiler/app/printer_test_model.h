// CPrinterTestModel: what the printer profile test shows for one Lab colour, without any window: the
// objects built over the measured chart and the generated profile's B2A0 and gamt tables, the
// conversions of the test's inputs, and UpdateColor, which gives the texts, spin positions and
// swatches of every output control.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/ui/win_defs.h"

class CColArrGrid;
class CDeviceLabSource;
class CFunc_16Tab3Mft;
class CFunc_8Tab3Mft;
class CGamutClipper;
class CGridSeparationFunc;
class CMdlColorLink;
class CPrinterTestUvwModel;

struct PrinterTestLab {
    int L = 0;  // 0..100
    int a = 0;  // -128..127
    int b = 0;
};

// The controls one UpdateColor writes, in order.
struct PrinterTestOutput {
    std::vector<std::pair<int, CString>> texts;
    std::vector<std::pair<int, int>> spins;
    // Swatches on the monitor (black without a monitor link); the printed one stays white when the
    // colour has no device point.
    COLORREF requested = 0, clipped = 0, printed = 0xFFFFFF;
    bool clippedChanged = false;  // the clipper moved the requested colour
    bool devicePointFound = false;

    // The last text written to the control; null when it was not written.
    const CString* Text(int control) const;
};

class CPrinterTestModel {
public:
    enum Error { kNone, kGridSize, kNoChart, kChartIncomplete, kNoTables };

    // grid: the measured chart (not kept); n: points per axis of the colour-to-device table (2..255);
    // b2a0 and gamt: the profile's functions, prepared for evaluation, not owned, kept.
    CPrinterTestModel(const CColArrGrid& grid, unsigned n, const CFunc_8Tab3Mft& b2a0, const CFunc_8Tab3Mft& gamt,
                      WORD blackPercent);
    ~CPrinterTestModel();
    CPrinterTestModel(const CPrinterTestModel&) = delete;
    CPrinterTestModel& operator=(const CPrinterTestModel&) = delete;

    // Nothing but GetError and GetErrorDetail may be used unless the model is valid.
    bool IsValid() const { return m_error == kNone; }
    Error GetError() const { return m_error; }
    // The measured chart's own reason for kChartIncomplete.
    const char* GetErrorDetail() const { return m_errorDetail; }

    unsigned GetGridSize() const { return m_n; }
    // The model's volume × 100, cut to two decimals.
    double GetVolume() const { return m_volume; }
    int GetSeparationChannels() const;
    int GetProfileOutputs() const;

    // A typed L (channel 0), a or b clamped to its range.
    static int ClampRequested(int channel, int value);
    // Grid index (clamped to 0..n - 1) to the byte in front of the input tables.
    static int GridIndexToByte(int index, unsigned n);
    // A typed grid index of a channel to L, a or b, back through the B2A0 input tables.
    int GridIndexToRequested(int channel, int index) const;
    // The grid indices of the colour, forward through the B2A0 input tables.
    void RequestedToGridIndices(const PrinterTestLab& lab, int* indices) const;
    // A typed chroma (0..150) or hue (-180..179) applied to a and b; no hue at a = b = 0.
    static void ApplyChroma(PrinterTestLab& lab, int chroma);
    static void ApplyHue(PrinterTestLab& lab, int hue);
    // The Lab bytes of a requested colour: ((255 L + 50) / 100, a + 128, b + 128).
    static void RequestedBytes(const PrinterTestLab& lab, BYTE* bytes);

    // Every output of the colour; writeAb also writes the a and b edits and spins, writeCh those of
    // chroma and hue. monitor may be null.
    PrinterTestOutput UpdateColor(const PrinterTestLab& lab, bool writeAb, bool writeCh, CMdlColorLink* monitor);

    // Limits the backward search of the device model (visits per search).
    void SetSearchBudget(long visits);

private:
    void Fail(Error error, const char* detail = "");

    Error m_error = kNone;
    const char* m_errorDetail = "";
    unsigned m_n;
    const CFunc_8Tab3Mft& m_b2a0;
    const CFunc_8Tab3Mft& m_gamt;
    std::unique_ptr<CDeviceLabSource> m_device;
    std::unique_ptr<CPrinterTestUvwModel> m_model;
    double m_volume = 0.0;
    std::unique_ptr<CGridSeparationFunc> m_separation;
    std::unique_ptr<CFunc_16Tab3Mft> m_gamut16;
    std::unique_ptr<CGamutClipper> m_clipper;
};
