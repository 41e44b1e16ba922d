// The settings and colour-tool dialogs that the layout program's application commands open: the colour
// grids, the colour-profile sheet, the options sheet with its seven pages, the cut device entries, the
// colour book dialog and the About box. Each is registered here by the code that builds it; the
// application fills the values, runs the dialog and stores what comes back. A command whose dialog is
// not registered stays disabled.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/measure/com_parms.h"

#include <functional>
#include <vector>

class CCutDevice;
class CDeviceEnv;
class CImpLibMgr;
class CPrintDeviceHandle;
class CPrintUSM;
class CProfileBase;
class CSheet;
class CUnitTable;
class CUserSettingsMgr;
class CWnd;

// The four pages of the colour-profile sheet: full paths in, the chosen full paths out.
struct CProfileSheetValues {
    int inkCount = 0;
    CString printerProfile, monitorProfile, inputRgbProfile, inputCmykProfile;
    BOOL useEmbeddedRgb = FALSE, useEmbeddedCmyk = FALSE;
};

// The pages of the options sheet, in page order. Lengths in 1/1800 inch.
struct COptionsValues {
    struct JobSize {
        int width = -1, height = -1;   // -1 automatic
        int marginX = 0, marginY = 0;
        int minWidth = 0, maxWidth = 0;
        int minHeight = 0, maxHeight = 0;   // both 0: no length range
        // The medium's width and length; empty when the device reports no media size.
        std::function<bool(int& width, int& length)> mediaSize;
    } jobSize;
    // IniPrintMarksEnable, IniPrintMarksCut, IniPrintMarksDistance, IniCropMarkThickness,
    // IniCropMarkLength, IniHeadingHeight, IniCropMarkNachInnen, IniInkControlWidth,
    // IniInkControlDistImg, IniInkControlEnable, in this order.
    int printMarks[10] = {};
    struct Display {
        const CUnitTable* units = nullptr;   // read only
        int unit = 0;
        int showImages = 0, showRulers = 0, snapshotAutoUpdate = 0;
        int snapshotSize = 0, thumbnailSize = 0, snapshotCache = 0;
    } display;
    struct Interpreter {
        int rasterCmyk = 0, forceOpi = 0;
        // Where the font folders are kept (user level); the folder list dialog stores them at its OK.
        CUserSettingsMgr* settings = nullptr;
    } interpreter;
    struct PrintLog {
        BOOL enabled = FALSE;
        CString path;
    } printLog;
    // The instrument page: the serial settings read from the stored port text, the instrument id and
    // the no-beep flag.
    struct Instrument {
        ComParms port;
        int id = 0, noBeep = 0;
    } instrument;
    // Without the cutter plug-in only the environment's name, the settings and the flag are set.
    struct Cutting {
        CString printEnvironment;
        // The print environments and the shared printer port list, which the page changes at once.
        CPrintUSM* settings = nullptr;
        BOOL cutterPresent = FALSE;
        std::vector<CString> cutters;
        CString cutter, port;
        int forCutting = 0;
    } cutting;
};

// The colour book dialog's fields with their initial values.
struct CColorBookValues {
    BOOL grayPage = TRUE, huePages = TRUE;
    CString printerProfileName;   // shown
    int firstHue = 0, lastHue = 359, hueStep = 15;
    int hueChoice = 0;            // 0 all hues, 1 the range given
    int lines = 9;
    BOOL usePrinterProfile = TRUE;
};

struct CSettingsDialogs {
    // Picks and prints colour grids; 0 when it failed.
    std::function<int(CPrintDeviceHandle* device, CImpLibMgr* importers, CWnd* parent)> printColorGrids;
    // TRUE on OK, with values changed.
    std::function<BOOL(CProfileSheetValues& values, CWnd* parent)> runProfileSheet;
    std::function<BOOL(COptionsValues& values, CWnd* parent)> runOptionsSheet;
    std::function<BOOL(CColorBookValues& values)> runColorBook;
    // The cutter list and the chosen cutter and port of a cut environment; FALSE when the stored
    // driver names no listed cutter (the name is then left as it was).
    std::function<BOOL(CDeviceEnv* cutEnvironment, std::vector<CString>& cutters, CString& name, CString& port)>
        getCutDevice;
    std::function<BOOL(CDeviceEnv* cutEnvironment, const CString& name, const CString& port)> setCutDevice;
    // The cut dialog on a cut environment with the current cut device (null: none) and the job's first
    // sheet; showFileOption 0 hides the cut-to-file choice. TRUE on OK.
    std::function<BOOL(CDeviceEnv* cutEnvironment, CCutDevice* cutDevice, CSheet* firstSheet, CWnd* parent,
                       int showFileOption)>
        runCutDialog;
    std::function<void(CWnd* parent)> runAbout;
    // The current printer's profile (not owned); null without a printer device.
    std::function<const CProfileBase*()> currentPrinterProfile;
};

// Returns the previous set.
CSettingsDialogs SetSettingsDialogs(const CSettingsDialogs& dialogs);
const CSettingsDialogs& GetSettingsDialogs();
