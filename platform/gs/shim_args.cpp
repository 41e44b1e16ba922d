// Argument rewriting of the interpreter library.
#include "platform/gs/shim_args.h"

#include <algorithm>
#include <cstring>

#include <ghostscript/gdevdsp.h>

namespace {

// compare clips the range to the text's length, so a text shorter than the prefix simply does not
// match.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}

std::string ListToColons(std::string text) {
    std::replace(text.begin(), text.end(), ';', ':');
    return text;
}

// Matches a name alone or followed by "=", so "-dNOSAFER=true" is caught while "-dNOSAFERX" is
// not.
bool IsUnsafeOption(const std::string& arg) {
    for (const char* name : {"-dNOSAFER", "-dDELAYSAFER", "-dSAFER=false", "-dSAFER=0"})
        if (arg == name || (StartsWith(arg, name) && arg[strlen(name)] == '=')) return true;
    return false;
}

}  // namespace

// The row layout asked for here must agree with BytesPerPixel: 8 bits per component, no alpha
// byte, top row first.
unsigned CShimArgs::DisplayFormat(int mode) {
    const unsigned common = unsigned(DISPLAY_ALPHA_NONE) | unsigned(DISPLAY_DEPTH_8) | unsigned(DISPLAY_BIGENDIAN) |
                            unsigned(DISPLAY_TOPFIRST);
    switch (mode) {
        case modeRgb: return unsigned(DISPLAY_COLORS_RGB) | common;
        case modeCmyk: return unsigned(DISPLAY_COLORS_CMYK) | common;
        case modePlate: return unsigned(DISPLAY_COLORS_GRAY) | common;
        default: return 0;
    }
}

int CShimArgs::BytesPerPixel(int mode) {
    switch (mode) {
        case modeRgb: return 3;
        case modeCmyk: return 4;
        case modePlate: return 1;
        default: return 0;
    }
}

// Starts from a clean state, so nothing is left of an earlier call. Entry 0 is the program name
// and is passed on untouched.
void CShimArgs::Rewrite(int argc, const char* const* argv) {
    m_args.clear();
    m_outputFile.clear();
    m_mode = modeNone;
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string arg = argv[i];
        if (i == 0) {
            m_args.push_back(arg);
        } else if (StartsWith(arg, "-sDEVICE=zelq") && arg.size() == 14 && arg[13] >= '1' && arg[13] <= '3') {
            // The digit is the Mode value itself: "-sDEVICE=zelq2" has 14 characters, and the '2'
            // at index 13 gives modeCmyk. Renumbering the enum would break this.
            m_mode = arg[13] - '0';
            m_args.push_back("-sDEVICE=display");
            m_args.push_back("-dDisplayFormat=" + std::to_string(DisplayFormat(m_mode)));
            // Plate values come straight from the document's grey or black, not through a profile.
            if (m_mode == modePlate) m_args.push_back("-dUseFastColor");
        } else if (StartsWith(arg, "-sOutputFile=")) {
            // 13 is the length of "-sOutputFile=". The option is withheld from libgs in every
            // mode, and the last one given wins.
            m_outputFile = arg.substr(13);
        } else if (arg == "-I" || arg == "-sFONTPATH=") {
            continue;  // an empty "-I" would take the next argument as its folder
        } else if (StartsWith(arg, "-I") || StartsWith(arg, "-sFONTPATH=")) {
            m_args.push_back(ListToColons(arg));
        } else if (IsUnsafeOption(arg)) {
            continue;
        } else {
            m_args.push_back(arg);
        }
    }
    // The insertion below goes behind entry 0, so the list needs at least one entry even when argv
    // was empty.
    if (m_args.empty()) m_args.push_back("gs");
    // Options must come before any file argument ("-f path") to take effect.
    m_args.insert(m_args.begin() + 1, {"-dSAFER", "-dNOPAUSE"});
}
