// CEpsRip: rasterises one document, or one plate of it, into one KRST raster file through the
// interpreter library: builds the argument list from the settings, starts the interpreter, sends the
// prolog (prolog file, procsets, a message, the page device, the erase procedure of OPI placeholders,
// the scale), the document and the trailer, and unloads the library again.
#pragma once

#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "postscript/dbl_rect.h"
#include "postscript/gs_runner.h"

class CEpsRip : public CGsRunner {
public:
    enum : int {
        ripEmptyPageBox = 7,
        ripNoProlog = 9,
        ripNoProcSet = 10,
    };
    enum Mode : int { modeRgb = 0, modeCmyk = 1, modePlate = 2 };

    explicit CEpsRip(const CDscInfo* info);
    ~CEpsRip() override = default;

    // Stores the mode clamped to 0..2 and returns it.
    int SetMode(int mode);
    int GetMode() const { return m_mode; }
    void SetOutputFile(const char* path) { m_outputFile = path ? path : ""; }
    const CString& GetOutputFile() const { return m_outputFile; }
    // Where the user-level entries (the font path) come from; null = the main settings file.
    void SetUserSettings(CIniFile* settings) { m_userSettings = settings; }

    // 0 or a result code (CGsDll, CGsRunner and the codes above; negative: interpreter errors).
    // While another rip runs, 6 at once: nothing is notified and nothing touched.
    int Run(const char* sourcePath, const CDblRect& pageBox, int width, int height, int rotation,
            const char* renderFileArg);

    // True while a Run is in progress; commands that would start a rip or close the job being
    // ripped check it.
    static bool IsRipping();

    int Start(bool started, const char* renderFileArg);
    int SendProlog(const char* sourcePath, const CDblRect& box, int width, int height, int rotation);
    int SendTrailer();

    void SendPageSetup(std::string& text, const CDblRect& box, int width, int height, int rotation) const;
    static void SendEraseProc(std::string& text);
    void SendScale(std::string& text, const CDblRect& box, int width, int height, int rotation) const;

    // The argument list of the last Start, without the closing null entry.
    const std::vector<std::string>& GetArguments() const { return m_args; }
    // The prolog file the setting names; a relative name is taken in the program's data folder.
    CString GetPrologPath() const;

private:
    bool IsPdf() const;
    bool IsEps() const;
    void BuildArguments(const char* renderFileArg);

    int m_mode = modeCmyk;
    CString m_outputFile = "EpsRip.dat";
    CString m_sourcePath;
    CIniFile* m_userSettings = nullptr;
    std::vector<std::string> m_args;
};
