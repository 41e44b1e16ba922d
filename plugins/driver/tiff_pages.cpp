/*
 * Builds a multi-page TIFF whose planes arrive row by row in mixed order. A page collects its rows
 * in one temporary file per ink, and only at its end are they copied into the TIFF plane by plane.
 * The order is Open, then BeginPage, AddRow for each plane and row, and EndPage for each page,
 * then Close. Until Close succeeds, the target file is untouched, as the work goes to a ".part"
 * file beside it.
 */
#include "plugins/driver/tiff_pages.h"

#include <cstdio>
#include <tiffio.h>

TiffPages::~TiffPages() { Abandon(); }

bool TiffPages::Open(const std::string& path) {
    Abandon();
    m_target = path;
    m_part = path + ".part";
    m_tiff = TIFFOpen(m_part.c_str(), "w");
    m_pages = 0;
    return m_tiff != nullptr;
}

// Drops the job and the page in progress. The ".part" file is removed only if this object has it
// open, so a call in the idle state does nothing.
void TiffPages::Abandon() {
    for (std::FILE* f : m_spool) std::fclose(f);
    m_spool.clear();
    if (m_tiff) {
        TIFFClose(m_tiff);
        m_tiff = nullptr;
        std::remove(m_part.c_str());
    }
}

// A page that was begun but not ended is lost. The file counts as closed afterwards, even if the
// rename fails.
bool TiffPages::Close() {
    if (!m_tiff) return false;
    for (std::FILE* f : m_spool) std::fclose(f);
    m_spool.clear();
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    // A TIFF without a page would be of no use, so the file is removed and the job still counts as
    // a success.
    if (m_pages == 0) {
        std::remove(m_part.c_str());
        return true;
    }
    return std::rename(m_part.c_str(), m_target.c_str()) == 0;
}

bool TiffPages::BeginPage(int width, double dpi, const std::vector<std::string>& inkNames) {
    if (!m_tiff || width <= 0 || inkNames.empty()) return false;
    for (std::FILE* f : m_spool) std::fclose(f);
    m_spool.clear();
    m_width = width;
    m_dpi = dpi;
    m_inkNames = inkNames;
    for (size_t j = 0; j < inkNames.size(); ++j) {
        // The system deletes a tmpfile when it is closed. If one cannot be created, those already
        // opened stay in the list until the next BeginPage, Close or Abandon closes them.
        std::FILE* f = std::tmpfile();
        if (!f) return false;
        m_spool.push_back(f);
    }
    return true;
}

bool TiffPages::AddRow(int plane, const std::uint8_t* bits) {
    if (plane < 0 || plane >= static_cast<int>(m_spool.size())) return false;
    size_t bytes = (static_cast<size_t>(m_width) + 7) / 8;
    return std::fwrite(bits, 1, bytes, m_spool[plane]) == bytes;
}

// Writes the page from the spools. `rows` must not exceed the rows added to each plane, or the
// read comes up short and the page fails. With no rows the page is dropped without an error.
bool TiffPages::EndPage(int rows) {
    if (!m_tiff || m_spool.empty()) return false;
    if (rows <= 0) {
        for (std::FILE* f : m_spool) std::fclose(f);
        m_spool.clear();
        return true;
    }
    const int planes = static_cast<int>(m_spool.size());
    // The tag takes all names in one block, each ended by a zero byte: "Cyan" and "Magenta" give 5
    // + 8 = 13 bytes.
    std::string names;
    for (const std::string& name : m_inkNames) {
        names += name;
        names += '\0';
    }
    // The layout tags must be set before the first scanline, because libtiff fixes the strip
    // arrangement when writing begins.
    TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(m_width));
    TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rows));
    TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, planes);
    TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(m_tiff, TIFFTAG_INKSET, INKSET_MULTIINK);
    TIFFSetField(m_tiff, TIFFTAG_NUMBEROFINKS, planes);
    TIFFSetField(m_tiff, TIFFTAG_INKNAMES, static_cast<int>(names.size()), names.data());
    TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(m_tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(m_tiff, TIFFTAG_XRESOLUTION, static_cast<float>(m_dpi));
    TIFFSetField(m_tiff, TIFFTAG_YRESOLUTION, static_cast<float>(m_dpi));
    TIFFSetField(m_tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // The second value is the total number of pages; 0 says that it is not known yet.
    TIFFSetField(m_tiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(m_pages), static_cast<uint16_t>(0));
    const size_t bytes = (static_cast<size_t>(m_width) + 7) / 8;
    std::vector<std::uint8_t> row(bytes);
    bool ok = true;
    for (int j = 0; j < planes && ok; ++j) {
        // Besides going back to the start, this is the repositioning that C requires between
        // writing and reading a stream.
        std::rewind(m_spool[j]);
        for (int r = 0; r < rows && ok; ++r) {
            ok = std::fread(row.data(), 1, bytes, m_spool[j]) == bytes &&
                 TIFFWriteScanline(m_tiff, row.data(), static_cast<uint32_t>(r), static_cast<uint16_t>(j)) >= 0;
        }
    }
    for (std::FILE* f : m_spool) std::fclose(f);
    m_spool.clear();
    if (!ok || !TIFFWriteDirectory(m_tiff)) return false;
    ++m_pages;
    return true;
}
