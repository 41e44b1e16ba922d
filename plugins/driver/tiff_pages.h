// The job file of the stand-in driver: a multi-page TIFF written to "<port>.part" and renamed over the
// port's file when the job closes. Each page holds one output: 1-bit ink planes, one sample per plane
// (planar), with the ink names. Rows arrive interleaved by plane and are spooled to one temporary file
// per plane, so a page never sits whole in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef struct tiff TIFF;

class TiffPages {
public:
    ~TiffPages();
    bool Open(const std::string& path);
    // Completes the file and renames it over the target; a job without pages leaves the target alone.
    bool Close();
    void Abandon();
    bool IsOpen() const { return m_tiff != nullptr; }

    bool BeginPage(int width, double dpi, const std::vector<std::string>& inkNames);
    bool AddRow(int plane, const std::uint8_t* bits);
    bool EndPage(int rows);

private:
    TIFF* m_tiff = nullptr;
    std::string m_target;
    std::string m_part;
    int m_pages = 0;
    int m_width = 0;
    double m_dpi = 0;
    std::vector<std::string> m_inkNames;
    std::vector<std::FILE*> m_spool;
};
