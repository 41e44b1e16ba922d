// Input profiles: scanners from primaries (matrix/TRC) or from a scanned and measured chart (matrix/TRC
// plus an A2B0 table that interpolates the chart, the fitted model outside it), and CMYK input from
// eight corner colours through a Neugebauer model (as a profile or a 4-input colour table file).
#pragma once

#include <memory>

#include "platform/color/func_8.h"
#include "platform/color/mft_16.h"
#include "profiler/engine/matrix_trc_source.h"
#include "profiler/engine/octree_mft.h"

class CColArr;
class CColArrGrid;
class CFunc_8Neugebauer;
class CIccProfileGen;
class CProgress;

class CScannerA2BSource : public CMatrixTrcSource {
public:
    // fittedWhite (16.16) and chartWhite (XYZ16, may be null) are not kept. Not valid when a fine
    // point of either grid is missing.
    CScannerA2BSource(int gridPoints, const LOGCOLORSPACE& colorSpace, const CIEXYZ& fittedWhite,
                      const CColArrGrid& xyzGrid, const CColArrGrid& rgbGrid, const WORD* chartWhite,
                      CProgress* progress);
    ~CScannerA2BSource() override;

    unsigned InputValue(int index, int /*channel*/) const override { return unsigned(index) * 257u; }
    // XYZ with 1.0 = 32768 of the scanned RGB at the grid point, relative to the chart white; a point
    // outside the extended table takes the model's answer. False only on an abort.
    bool GridPoint16(uint32_t gridIndex, WORD* out) override;

    const COctreeMft& GetDeviceTable() const { return *m_device; }
    const CMft3_16& GetXyzTable() const { return *m_xyz; }
    int GetModelPoints() const { return m_modelPoints; }

private:
    void ModelXyz(const WORD* device, WORD* xyz16) const;

    std::unique_ptr<COctreeMft> m_device;
    std::unique_ptr<CMft3_16> m_xyz;
    CProgress* m_progress;
    double m_scale[3] = {1.0, 1.0, 1.0};
    double m_white[3];
    int m_modelPoints = 0;
};

// 4 inputs on 4 points to RGB through the Neugebauer model of the corner array.
class CCmykInputSource : public CLutSource {
public:
    explicit CCmykInputSource(const CColArr& corners);
    ~CCmykInputSource() override;
    bool GridPoint8(uint32_t gridIndex, BYTE* out) override;

private:
    std::unique_ptr<CFunc_8Neugebauer> m_model;
};

// The 24 corner bytes: 255 − floor(v × 255 / 65535) of each corner colour, cyan slowest.
void CornerBytes(const CColArr& corners, BYTE* bytes);

// An 8-bit RGB transform through gamma tables and a 16.16 matrix (stored column by column).
class CRgbMatrixFunc8 : public CFunc_8 {
public:
    CRgbMatrixFunc8(const double* gammas, const double matrix[3][3]);
    void SetInputGammas(const double* gammas);
    void SetMatrix(const double matrix[3][3]);
    BOOL Trn(const BYTE* in, BYTE* out) const override;

protected:
    static void FillGammaTable(BYTE* table, double gamma);

    BYTE m_input[3 * 256];
    LONG m_k[9];  // k(r, c) at c × 3 + r
};

class CRgbMatrixGammaFunc8 : public CRgbMatrixFunc8 {
public:
    CRgbMatrixGammaFunc8(const double* gammas, const double matrix[3][3], const double* outputGammas);
    void SetOutputGammas(const double* gammas);
    BOOL Trn(const BYTE* in, BYTE* out) const override;

private:
    BYTE m_output[3 * 256];
};

int GenScannerLcsProfile(CIccProfileGen& profile, const char* description, const LOGCOLORSPACE& colorSpace,
                         const CIEXYZ& white);
// 0 when the fit fails or the chart is not measured whole; else 1 (also after an abort).
int GenScannerProfile(CIccProfileGen& profile, int gridPoints, const char* description, const CColArrGrid& xyzGrid,
                      const CColArrGrid& rgbGrid, const WORD* chartWhite, CProgress* progress);
int GenCmykInputProfile(CIccProfileGen& profile, const char* description, const CColArr& corners);
// The model as a 7⁴ colour table with gamma 0.6 outputs, written as one archive object to a new file
// (atomically); 0 when the file could not be written.
int ExportCmykMft(const char* path, const CColArr& corners);
