// CShimArgs: the interpreter library's rewriting of the host's argument list for libgs. The raster
// device names zelq1 to zelq3 become libgs's display device with the matching display format, the
// output file is kept for the raster writer instead of being passed on, ";" folder lists become ":"
// lists, and the run always gets NOPAUSE and SAFER (a NOSAFER or DELAYSAFER option is dropped).
#pragma once

#include <string>
#include <vector>

class CShimArgs {
public:
    enum Mode { modeNone = 0, modeRgb = 1, modeCmyk = 2, modePlate = 3 };

    // argv holds argc entries; null entries are skipped.
    void Rewrite(int argc, const char* const* argv);

    // The display format of a mode (0 for modeNone).
    static unsigned DisplayFormat(int mode);
    // Bytes per pixel of the display rows of a mode.
    static int BytesPerPixel(int mode);

    const std::vector<std::string>& GetArgs() const { return m_args; }
    const std::string& GetOutputFile() const { return m_outputFile; }
    int GetMode() const { return m_mode; }

private:
    std::vector<std::string> m_args;
    std::string m_outputFile;
    int m_mode = modeNone;
};
