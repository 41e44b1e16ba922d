// A synthetic scanner for the scanner wizard tests: it sees the simulated photographic print of a
// chart's patches and renders the chart into an 8-bit RGB picture through a matrix and a mild
// non-linearity, one square cell per patch.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/measure/grid_desc.h"
#include "platform/measure/sim_chart_colorimeter.h"

namespace synthetic_scanner {

// Scanner RGB (0..1) of absolute XYZ (Y 1.0 for the perfect white).
inline void ScanXyz(const double* xyz, double* rgb) {
    // The scanner's sensitivities: linear RGB from XYZ.
    const double m[3][3] = {{2.60, -1.14, -0.40}, {-1.05, 2.00, 0.04}, {0.075, -0.235, 1.445}};
    for (int c = 0; c < 3; ++c) {
        const double lin = std::clamp(m[c][0] * xyz[0] + m[c][1] * xyz[1] + m[c][2] * xyz[2], 0.0, 1.0);
        const double v = std::pow(lin, 1 / 1.8);
        rgb[c] = std::clamp(v + 0.01 * std::sin(3.14159265 * v), 0.0, 1.0);
    }
}

// The 8-bit RGB the scanner gives for patch p of the chart.
inline void PatchRgb(const CGridDesc1& desc, int p, unsigned char* out) {
    WORD values[CGridDesc1::kMaxChannels] = {};
    desc.GetValue(p / desc.GetColumns(), p % desc.GetColumns(), values);
    double xyz[3], rgb[3];
    CSimChartColorimeter::PrintedXyz(values, desc.GetChannels(), xyz);
    ScanXyz(xyz, rgb);
    for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(std::lround(rgb[c] * 255));
}

// The chart as a TIFF of cell × cell pixels per patch; false when it could not be written.
inline bool WriteChartTiff(const std::string& path, const CGridDesc1& desc, int cell) {
    const int width = desc.GetColumns() * cell, height = desc.GetRows() * cell;
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<unsigned char> row(size_t(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) PatchRgb(desc, (y / cell) * desc.GetColumns() + x / cell, &row[size_t(x) * 3]);
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

}  // namespace synthetic_scanner
