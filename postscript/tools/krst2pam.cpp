// krst2pam: turns a KRST raster file into a PAM image for looking at.
// Usage: krst2pam <raster file> <PAM file>
// Pixel values are written as stored: item size 1 as GRAYSCALE (a plate's ink amounts), 2 as
// GRAYSCALE_ALPHA, 3 as RGB, 4 as CMYK. Pixels the raster leaves unwritten show as paper:
// 255 for RGB, 0 otherwise.
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "postscript/rip_raster_file.h"

namespace {

const char* StatusText(int status) {
    switch (status) {
    case CRipRasterFile::statusNoMemory: return "out of memory";
    case CRipRasterFile::statusNotFound: return "file not found";
    case CRipRasterFile::statusFileError: return "file error";
    case CRipRasterFile::statusNotRaster: return "not a raster file";
    case CRipRasterFile::statusWrongVersion: return "unsupported raster version";
    case CRipRasterFile::statusReadFailed: return "damaged row data";
    default: return "error";
    }
}

const char* TupleType(int itemSize) {
    static const char* const names[] = {"GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "CMYK"};
    return names[itemSize - 1];
}

int Convert(const char* rasterPath, const char* pamPath) {
    // The item size decides the output pixel size, so look at the header first.
    int itemSize;
    {
        CRipRasterFile probe(rasterPath, nullptr, CRipRasterFile::kMaxItemSize);
        if (probe.GetStatus() != CRipRasterFile::statusReady) {
            fprintf(stderr, "krst2pam: %s: %s\n", rasterPath, StatusText(probe.GetStatus()));
            return 1;
        }
        itemSize = probe.GetItemSize();
    }
    CRipRasterFile raster(rasterPath, nullptr, itemSize);
    if (raster.GetStatus() != CRipRasterFile::statusReady) {
        fprintf(stderr, "krst2pam: %s: %s\n", rasterPath, StatusText(raster.GetStatus()));
        return 1;
    }
    const CSize size = raster.GetSize();
    FILE* out = fopen(pamPath, "wb");
    if (!out) {
        fprintf(stderr, "krst2pam: cannot create %s\n", pamPath);
        return 1;
    }
    fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n", size.cx, size.cy, itemSize,
            TupleType(itemSize));
    const size_t rowBytes = size_t(size.cx) * itemSize;
    auto row = std::make_unique<BYTE[]>(rowBytes);
    const BYTE paper = itemSize == 3 ? 255 : 0;
    bool ok = true;
    for (int y = 0; ok && y < size.cy; ++y) {
        memset(row.get(), paper, rowBytes);
        if (!raster.ReadRow(row.get(), y, 0, size.cx - 1, FALSE)) {
            fprintf(stderr, "krst2pam: %s: row %d: %s\n", rasterPath, y, StatusText(raster.GetStatus()));
            ok = false;
        } else if (fwrite(row.get(), 1, rowBytes, out) != rowBytes) {
            fprintf(stderr, "krst2pam: cannot write %s\n", pamPath);
            ok = false;
        }
    }
    if (fclose(out) != 0 && ok) {
        fprintf(stderr, "krst2pam: cannot write %s\n", pamPath);
        ok = false;
    }
    if (!ok) unlink(pamPath);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: krst2pam <raster file> <PAM file>\n");
        return 2;
    }
    return Convert(argv[1], argv[2]);
}
