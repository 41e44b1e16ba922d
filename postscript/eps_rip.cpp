// The rip of one document or plate: argument list, prolog, page setup, trailer.
#include "postscript/eps_rip.h"

#include <algorithm>
#include <utility>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/progress.h"
#include "postscript/dsc_info.h"
#include "postscript/ps_text.h"

// Drives the interpreter through the rip of one page box into a raster. Run is the entry: it
// starts or restarts the interpreter with the list from BuildArguments, then sends prolog,
// document and trailer, stopping at the first step that answers non-zero. The DSC info tells PDF,
// EPS and other PostScript apart, and this decides what is sent. For an EPS whose box does not
// start at 0, SendPageSetup and SendScale share the work of fitting it to the raster.
CEpsRip::CEpsRip(const CDscInfo* info) { SetDscInfo(info); }

int CEpsRip::SetMode(int mode) { return m_mode = std::clamp(mode, int(modeRgb), int(modePlate)); }

bool CEpsRip::IsPdf() const { return m_info && m_info->IsPdf(); }
bool CEpsRip::IsEps() const { return m_info && !m_info->IsPdf() && m_info->IsEps(); }

CString CEpsRip::GetPrologPath() const {
    const CString name = Settings().GetString(IniMordaxProlog);
    // An empty or absolute name is returned as it stands.
    if (name.IsEmpty() || name.str()[0] == '/') return name;
    return BuildOnExeDirPathName(name);
}

void CEpsRip::BuildArguments(const char* renderFileArg) {
    CIniFile& settings = Settings();
    // Only the font path comes from the user settings, when there are any; the other values are
    // read from the common settings.
    CIniFile& user = m_userSettings ? *m_userSettings : settings;
    m_args.clear();
    // By argv convention the first entry is the program name, so the options start with the
    // second.
    m_args.push_back("Gswin32.exe");
    m_args.push_back("-P-");
    m_args.push_back(std::string("-I") + settings.GetString(IniMordaxLibPath).str());
    m_args.push_back(std::string("-sFONTPATH=") + user.GetString(IniMordaxFontPath).str());
    // The device number is the mode plus one: mode value 2 selects zelq3. The clamp in SetMode
    // bounds it.
    m_args.push_back("-sDEVICE=zelq" + std::to_string(m_mode + 1));
    m_args.push_back(std::string("-sOutputFile=") + m_outputFile.str());
    for (const _INIENTRY* option : {&IniMordaxOption1, &IniMordaxOption2}) {
        const CString value = settings.GetString(*option);
        if (!value.IsEmpty()) m_args.push_back(value.str());
    }
    if (renderFileArg && *renderFileArg) m_args.push_back(renderFileArg);
    if (IsPdf()) {
        m_args.push_back("-dFirstPage=1");
        m_args.push_back("-dLastPage=1");
        // The interpreter runs in its safe mode; the PDF it is to read is the one file it may open.
        m_args.push_back(std::string("--permit-file-read=") + m_sourcePath.str());
    }
}

int CEpsRip::Start(bool started, const char* renderFileArg) {
    CIniFile& settings = Settings();
    const CString name = settings.GetString(IniMordaxName);
    const long revision = settings.GetInt(IniMordaxVersion);
    BuildArguments(renderFileArg);
    Notify(PRGNFY_INIT);
    if (!started) {
        if (const int code = Load(name, revision); code != 0) return code;
    }
    std::vector<char*> list;
    // The pointers lead into the strings of m_args, so m_args must not change while the list is in
    // use. The closing null is not part of count.
    for (std::string& arg : m_args) list.push_back(arg.data());
    list.push_back(nullptr);
    const int count = int(m_args.size());
    if (started) return Restart(count, list.data());
    return Init(m_progress ? static_cast<void*>(m_progress->GetBox()) : nullptr, count, list.data());
}

void CEpsRip::SendPageSetup(std::string& text, const CDblRect& box, int width, int height, int rotation) const {
    const double x0 = box.left, y0 = box.bottom, x1 = box.right, y1 = box.top;
    // In this case the page is set up as width by height at 72 dpi, one unit per pixel, and
    // SendScale does the scaling and rotation. Its condition must match this one, or the fit is
    // applied twice or not at all.
    const bool offsetCase = IsEps() && (x0 != 0 || y0 != 0);
    int w = width, h = height;
    double resX = 72, resY = 72;
    int orientation = 0;
    if (!offsetCase) {
        if (rotation == 90 || rotation == 270) {
            // For a quarter turn the raster sides are swapped, so each resolution below compares a
            // page side with the raster side it will lie along.
            orientation = 3;
            std::swap(w, h);
        }
        if (IsPdf()) {
            // Pixels per point times 72: a box from 20 20 to 620 820 on a raster of 1200 by 1600
            // gives 1200 / 600 * 72 = 144 both ways.
            resX = w / (x1 - x0) * 72;
            resY = h / (y1 - y0) * 72;
        } else {
            // An EPS gets here only with its origin at 0, so its right and top edges equal its
            // width and height.
            resX = w / x1 * 72;
            resY = h / y1 * 72;
        }
    }
    const double pageW = offsetCase ? w : x1 - x0;
    const double pageH = offsetCase ? h : y1 - y0;
    // No /PageOffset: the interpreter's PDF reader already moves the media box origin to 0, and an
    // offset on top of that moves the page off the raster.
    AppendPsFormat(text, "<<\r\n/HWSize [%d %d]\r\n/HWResolution [%f %f]\r\n/PageSize [%f %f]\r\n\r\n", w, h, resX,
                   resY, pageW, pageH);
    AppendPsFormat(text, "/Orientation %d\r\n/Policies <</PageSize 3>>\r\n", orientation);
    // The procedure changes a copy of the dictionary it is given, putting the orientation and
    // resolution computed here over the ones found there.
    AppendPsFormat(text,
                   "/ViewerPreProcess {  systemdict begin\r\n"
                   "    dup length dict copy\r\n"
                   "    dup /Orientation undef\r\n"
                   "    dup /Orientation %d put\r\n"
                   "    dup /HWResolution undef\r\n"
                   "    dup /HWResolution [%f %f] put\r\n"
                   "  end }\r\n"
                   ">> setpagedevice\r\n",
                   orientation, resX, resY);
}

// The procedure turns two corners into device coordinates, swaps the x values if the second is
// smaller, and passes integer x, y, width and height to .ZelqErase. Under an identity transform 30
// 10 20 40 becomes 20 10 10 30.
void CEpsRip::SendEraseProc(std::string& text) {
    text +=
        "/.ZelqEraseImage {\r\n"
        "  4 2 roll transform 4 2 roll transform\r\n"
        "  1 index 4 index lt { 4 -1 roll exch 4 2 roll exch 4 2 roll } if\r\n"
        "  4 1 roll 2 index sub 4 -1 roll 2 index sub\r\n"
        "  4 { 4 1 roll cvi } repeat\r\n"
        "  .ZelqErase\r\n"
        "  } bind def\r\n";
}

void CEpsRip::SendScale(std::string& text, const CDblRect& box, int width, int height, int rotation) const {
    const double x0 = box.left, y0 = box.bottom;
    if (!IsEps() || (x0 == 0 && y0 == 0)) return;
    const double W = box.Width(), H = box.Height();
    if (rotation == 90 || rotation == 270) {
        // PostScript applies the last operator first. Box 10 20 110 220 on a 400 by 200 raster:
        // the corner 110 220 moves to 100 200, turns to 200 -100, shifts up by the box width 100
        // to 200 0 and scales by 2 to 400 0, a raster corner.
        AppendPsFormat(text, "%d %f div %d %f div scale\r\n0 %f translate\r\n-90 rotate\r\n%f %f translate\r\n",
                       width, H, height, W, W, -x0, -y0);
    } else {
        AppendPsFormat(text, "%d %f div %d %f div scale\r\n%f %f translate\r\n", width, W, height, H, -x0, -y0);
    }
}

int CEpsRip::SendProlog(const char* sourcePath, const CDblRect& box, int width, int height, int rotation) {
    if (!IsPdf()) {
        int code = SendFile(GetPrologPath());
        // The same file error gets its own code for the prolog and for a procset, so the message
        // can tell which was missing.
        if (code == gsFileNotOpened) code = ripNoProlog;
        if (code != 0) return code;
        code = SendProcSets(m_info ? m_info->m_neededProcSets : CDscResourceList());
        if (code == gsFileNotOpened) code = ripNoProcSet;
        if (code != 0) return code;
    }
    std::string text;
    SendText(text, "Processing", sourcePath);
    SendPageSetup(text, box, width, height, rotation);
    if (!IsPdf()) SendEraseProc(text);
    // This must follow the page setup, because setpagedevice resets the transformation matrix and
    // would wipe out the scale.
    if (IsEps()) SendScale(text, box, width, height, rotation);
    return Execute(text.data(), int(text.size()));
}

int CEpsRip::SendTrailer() {
    // For a PDF, run takes its operand from the stack, so this must come after SendDocument.
    // Otherwise a page is put out only if the showpage count is below 1, so a document that never
    // calls showpage still gives its page.
    std::string text = IsPdf() ? "run\r\n" : "\r\n.currentshowpagecount {} {-1} ifelse 1 lt {1 true .outputpage} if\r\n";
    text += "(Done\\n) print flush\r\n";
    return Execute(text.data(), int(text.size()));
}

namespace {
bool g_ripping = false;  // one rip at a time: windows pump events inside the interpreter's callbacks
}

bool CEpsRip::IsRipping() { return g_ripping; }

int CEpsRip::Run(const char* sourcePath, const CDblRect& pageBox, int width, int height, int rotation,
                 const char* renderFileArg) {
    // Returns before any notification or Unload, so the rip in progress is left undisturbed.
    if (g_ripping) return gsAlreadyStarted;
    g_ripping = true;
    // Must be set before Start, since BuildArguments puts the path into the file permission for a
    // PDF.
    m_sourcePath = sourcePath ? sourcePath : "";
    Notify(PRGNFY_START);
    // Stands as the result when the box is invalid; Start and the divisions by the box size are
    // then never reached.
    int result = ripEmptyPageBox;
    if (pageBox.IsValid()) {
        result = Start(IsStarted(), renderFileArg);
        if (result == 0) result = SendProlog(m_sourcePath, pageBox, width, height, rotation);
        if (result == 0) result = SendDocument(m_sourcePath);
        if (result == 0) result = SendTrailer();
    }
    // A cancelled rip is returned to the caller but not reported as an error.
    if (result != 0 && result != gsCancelled) NotifyResult(result);
    Notify(PRGNFY_END);
    Unload();
    // Cleared last, so a Run requested from a notification or during Unload is still refused.
    g_ripping = false;
    return result;
}
