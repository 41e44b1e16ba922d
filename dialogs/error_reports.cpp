/*
 * Turns error codes and error texts into message boxes, one function for each error domain. A
 * ...Box function picks a resource string and its inserts by code; a code without an entry gets a
 * fixed text that carries the number, so it can still be traced. The Report... functions build the
 * box the same way and pass it to ShowErrorBox. ReportPrintWarning alone returns a result, drawn
 * from the ask and show flags of its box. The functions keep no state between calls and need no
 * order.
 */
#include "dialogs/error_reports.h"

#include "dialogs/error_ids.h"
#include "output/print_device_handle.h"
#include "platform/base/paths.h"
#include "platform/ui/win_app.h"
#include "resources/common/framework_ids.h"

namespace {

constexpr unsigned kInfo = MB_OK | MB_ICONINFORMATION;
constexpr unsigned kStop = MB_OK | MB_ICONSTOP;

CString Number(int code) { return FormatString("%d", code); }
// Null becomes an empty string here, so the functions below can insert the result or call c_str()
// on it without testing the pointer again.
CString Str(const char* text) { return CString(text ? text : ""); }
// The fallbacks passed in are bracketed names such as "(Port)", so a message about an unknown
// device still says which kind of part it means.
CString OrDefault(const CString& text, const char* fallback) { return text.IsEmpty() ? CString(fallback) : text; }

bool In(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// Puts the text in the box's lead instead of an insert of the string. The help topic is that of
// the invalid-format message whatever id is given, so code 9 of ImgErrorBox shows IDS_IMG_DAMAGED
// but opens the help of AFX_IDP_FAILED_INVALID_FORMAT.
CErrorBox LeadBox(const CString& lead, unsigned id) {
    CErrorBox box = StringBox(id);
    box.lead = lead;
    box.helpId = AFX_IDP_FAILED_INVALID_FORMAT;
    return box;
}

// Makes a yes/no question of a finished box. Flag and type must change together:
// ReportPrintWarning compares the answer with IDYES when ask is set, and a box without a Yes
// button could not give that answer. The type is replaced as a whole, so an icon chosen earlier is
// lost.
CErrorBox Asking(CErrorBox box) {
    box.ask = true;
    box.type = MB_YESNO | MB_ICONEXCLAMATION;
    return box;
}

}  // namespace

CInkjetNames InkjetNamesOf(const CPrintDeviceHandle& device) {
    CInkjetNames names;
    // The spool driver name comes from a static function and needs no open device, so it is filled
    // in before the test below. The other names stay empty without a device, and InkjetErrorBox
    // then uses its bracketed fallbacks where it has them.
    names.spoolDriver = CPrintDeviceHandle::GetSpoolDriverName();
    if (!device.GetDevice()) return names;
    names.friendlyName = device.GetFriendlyName();
    names.ditherMethod = device.GetDitherMethod();
    names.profilePath = device.GetPrinterProfileFile();
    names.densityPath = device.GetDensityFile();
    names.port = device.GetPort();
    return names;
}

CErrorBox TagFileWarningBox(int code, const char* text) {
    const CString t = Str(text);
    switch (code) {
    case 4: return StringBox(IDS_TAG_FILE_WARNING_4, {t}, kInfo);
    case 5: return StringBox(IDS_TAG_FILE_WARNING_5, {t}, kInfo);
    case 6: return StringBox(IDS_TAG_FILE_WARNING_6, {t}, kInfo);
    default: return FixedBox(FormatString("%s\nTagFile Warning [%d].", t.c_str(), code), kInfo);
    }
}

// The reading flag matters for 502 and 504 only, where it chooses between the read and the write
// string. Codes 503 and 508 leave the file name out. A code outside the table, such as 507, gives
// the name on one line and "TagFile Error [507]." on the next.
CErrorBox TagFileErrorBox(int code, const char* fileName, bool reading) {
    const CString name = Str(fileName);
    switch (code) {
    case 501: return StringBox(AFX_IDP_FAILED_INVALID_PATH, {name});
    case 502: return StringBox(reading ? AFX_IDP_FAILED_ACCESS_READ : AFX_IDP_FAILED_ACCESS_WRITE, {name});
    case 503: return StringBox(AFX_IDP_FAILED_DISK_FULL);
    case 504: return StringBox(reading ? AFX_IDP_FAILED_IO_ERROR_READ : AFX_IDP_FAILED_IO_ERROR_WRITE, {name});
    case 505: return LeadBox(name, AFX_IDP_FAILED_INVALID_FORMAT);
    case 506: return StringBox(IDS_TAG_FILE_VERSION, {name});
    case 508: return StringBox(AFX_IDP_FAILED_MEMORY_ALLOC);
    default: return FixedBox(FormatString("%s\nTagFile Error [%d].", name.c_str(), code));
    }
}

// The caller supplies the names, so the table needs no device. With code 202 and an empty
// friendlyName the insert becomes "(Inkjet)"; the cases that insert a path use it as it is, even
// when empty.
CErrorBox InkjetErrorBox(int code, const CInkjetNames& names) {
    switch (code) {
    case 201: return StringBox(AFX_IDP_FAILED_MEMORY_ALLOC);
    case 202: case 208: return StringBox(IDS_DEVICE_LIBRARY, {OrDefault(names.friendlyName, "(Inkjet)")});
    case 204: case 209: return StringBox(IDS_DEVICE_LIBRARY, {OrDefault(names.ditherMethod, "(Dithering)")});
    case 211: return StringBox(IDS_DEVICE_FILE, {names.profilePath});
    case 212: return StringBox(IDS_DEVICE_FILE, {names.densityPath});
    case 214: case 215: return StringBox(IDS_DEVICE_LIBRARY, {OrDefault(names.spoolDriver, "(Output Channel)")});
    case 217: return StringBox(IDS_DEVICE_OFFLINE);
    case 218: return StringBox(IDS_DEVICE_PORT, {OrDefault(names.port, "(Port)")});
    case 223: return StringBox(IDS_DENSITY_FILE, {names.densityPath});
    case 901: return StringBox(IDS_PROFILE_OPEN, {SplitFileName(names.profilePath.c_str())});
    // Both codes share one string, so the number goes in as the second insert to tell them apart.
    case 902: case 903: return StringBox(IDS_PROFILE_LINK, {SplitFileName(names.profilePath.c_str()), Number(code)});
    case 906: {
        CErrorBox box = StringBox(IDS_COLOR_ENGINE);
        // Overrides the help id left by StringBox; PrintWarningBox and ColorMatchingErrorBox do
        // the same for this code.
        box.helpId = 0;
        return box;
    }
    default: return FixedBox(FormatString("Inkjet Error [%d].", code));
    }
}

// Wrapping a box in Asking decides more than its looks: ReportPrintWarning lets the operator
// continue only after a question, and a plain box ends in TRUE. So 217 informs and stops, while
// 218 leaves the choice to the operator. When adding a code, choose between the two with that in
// mind.
CErrorBox PrintWarningBox(int code, const char* text) {
    const CString t = Str(text);
    if (code == 0) {
        CErrorBox none;
        none.show = false;
        return none;
    }
    if (In(code, {1, 2, 5, 6, 7, 8})) return Asking(StringBox(IDS_IMG_FILE, {t, Number(code)}));
    // Shares its string with TagFileWarningBox, but as a question instead of an information box.
    if (code == 4) return Asking(StringBox(IDS_TAG_FILE_WARNING_4, {t}));
    // Out of memory is reported without a question, so there is no way to continue from it.
    if (In(code, {11, 107, 201, 303, 601})) return StringBox(AFX_IDP_FAILED_MEMORY_ALLOC);
    if (code == 12) return Asking(StringBox(IDS_IMG_FORMAT, {t}));
    if (code == 13) return Asking(StringBox(IDS_IMG_COMPRESSION, {t}));
    if (code == 101) return StringBox(IDS_PS_MEMORY);
    if (In(code, {102, 108})) return Asking(StringBox(IDS_PS_FILE, {t, Number(code)}));
    if (In(code, {105, 109, 110, 111})) return Asking(StringBox(IDS_PS_ERROR, {t, Number(code)}));
    if (code == 106) return Asking(StringBox(IDS_PS_INTERPRETER));
    // The device name comes from the text argument here, not from a CInkjetNames as in
    // InkjetErrorBox; the fallbacks are the same.
    if (In(code, {202, 208})) return StringBox(IDS_DEVICE_LIBRARY, {OrDefault(t, "(Inkjet)")});
    if (In(code, {204, 209})) return StringBox(IDS_DEVICE_LIBRARY, {OrDefault(t, "(Dithering)")});
    if (code == 211) return Asking(StringBox(IDS_DEVICE_FILE, {OrDefault(t, "(Color)")}));
    if (code == 212) return Asking(StringBox(IDS_DEVICE_FILE, {OrDefault(t, "(Density)")}));
    if (In(code, {214, 215})) return StringBox(IDS_DEVICE_LIBRARY, {OrDefault(t, "(Output Channel)")});
    if (code == 217) return StringBox(IDS_DEVICE_OFFLINE);
    if (code == 218) return Asking(StringBox(IDS_DEVICE_PORT, {OrDefault(t, "(Port)")}));
    if (code == 223) return Asking(StringBox(IDS_DENSITY_FILE, {t}));
    if (code == 602) return StringBox(IDS_PRINT_COLOR);
    // Code 901 shares the link string with 902 and 903 here, whereas InkjetErrorBox and
    // ColorMatchingErrorBox give it IDS_PROFILE_OPEN. The first insert is left empty and the
    // number tells the three apart.
    if (In(code, {901, 902, 903})) return StringBox(IDS_PROFILE_LINK, {CString(), Number(code)});
    if (code == 906) {
        CErrorBox box = StringBox(IDS_COLOR_ENGINE);
        box.helpId = 0;
        return box;
    }
    CErrorBox fixed = FixedBox(FormatString("Print Warning #%d (%s)", code, t.c_str()));
    // Of the codes that reach this line, 221 alone is shown without a question and so stops the
    // job. Code 300, for example, shows "Print Warning #300 (text)" and asks.
    return code == 221 ? fixed : Asking(fixed);
}

// Uses the strings of PrintWarningBox for the image and PostScript codes, but never asks, as
// ReportImgError has no answer to return.
CErrorBox ImgErrorBox(int code, const char* text) {
    const CString t = Str(text);
    if (In(code, {1, 2, 5, 6, 7, 8})) return StringBox(IDS_IMG_FILE, {t, Number(code)});
    if (code == 4) return StringBox(IDS_TAG_FILE_WARNING_4, {t});
    if (code == 9) return LeadBox(t, IDS_IMG_DAMAGED);
    if (In(code, {11, 107})) return StringBox(AFX_IDP_FAILED_MEMORY_ALLOC);
    if (code == 12) return StringBox(IDS_IMG_FORMAT, {t});
    if (code == 13) return StringBox(IDS_IMG_COMPRESSION, {t});
    // These two codes produce a box marked as not to be shown. ReportImgError still passes it to
    // ShowErrorBox and does not test the flag itself.
    if (In(code, {14, 15})) {
        CErrorBox none;
        none.show = false;
        return none;
    }
    if (code == 101) return StringBox(IDS_PS_MEMORY);
    if (In(code, {102, 108})) return StringBox(IDS_PS_FILE, {t, Number(code)});
    if (In(code, {105, 109, 110, 111})) return StringBox(IDS_PS_ERROR, {t, Number(code)});
    if (code == 106) return StringBox(IDS_PS_INTERPRETER);
    // Reached by the gaps in the lists above, such as 3 or 10: code 3 gives the text and then "Img
    // Error #3".
    return FixedBox(FormatString("%s\nImg Error #%d", t.c_str(), code));
}

CErrorBox TiffExportErrorBox(int code, const char* text) {
    const CString t = Str(text);
    switch (code) {
    case 401: return StringBox(IDS_TIFF_EXPORT_WRITE, {t});
    case 402: return StringBox(AFX_IDP_FAILED_MEMORY_ALLOC);
    case 403: return StringBox(AFX_IDP_FAILED_DISK_FULL);
    default: return FixedBox(FormatString("%s\nTIFF Export Error [%d].", t.c_str(), code));
    }
}

CErrorBox ColorMatchingErrorBox(int code, const char* text) {
    const CString t = Str(text);
    switch (code) {
    case 901: return StringBox(IDS_PROFILE_OPEN, {t});
    case 902: return StringBox(IDS_PROFILE_LINK, {t, Number(code)});
    // Code 903 has a message of its own but takes its help from the link error's topic.
    case 903: {
        CErrorBox box = StringBox(IDS_PROFILE_KIND, {t});
        box.helpId = IDS_PROFILE_LINK;
        return box;
    }
    case 906: {
        CErrorBox box = StringBox(IDS_COLOR_ENGINE);
        box.helpId = 0;
        return box;
    }
    default: return FixedBox(FormatString("%s\nColor Matching Error [%d].", t.c_str(), code));
    }
}

CErrorBox TextErrorBox(const char* text) { return LeadBox(Str(text), AFX_IDP_FAILED_INVALID_FORMAT); }

// The application name is an argument, so the box can be built without asking the framework;
// ReportAppError supplies it from AfxGetAppName().
CErrorBox AppErrorBox(const char* text, const char* appName) {
    return StringBox(IDS_APP_ERROR, {Str(text), Str(appName)}, kStop);
}

CErrorBox FileDialogErrorBox(unsigned code) {
    // Zero stands for no error and yields a box that is not shown, so a caller can pass the code
    // on without testing it.
    if (code == 0) {
        CErrorBox none;
        none.show = false;
        return none;
    }
    if (code == 12291) return StringBox(IDS_FILE_DIALOG_BUFFER, {}, kInfo);
    return FixedBox(FormatString("File Dialog Error [%u].", code));
}

void ReportTagFileWarning(int code, const char* text) { ShowErrorBox(TagFileWarningBox(code, text)); }
void ReportTagFileError(int code, const char* fileName, BOOL reading) {
    // Any non-zero BOOL counts as reading, hence the comparison with FALSE and not with TRUE.
    ShowErrorBox(TagFileErrorBox(code, fileName, reading != FALSE));
}
void ReportInkjetError(int code, const CPrintDeviceHandle& device) {
    // The names are fetched at the moment of the report, so they reflect the device's state then,
    // not at the time of the failure.
    ShowErrorBox(InkjetErrorBox(code, InkjetNamesOf(device)));
}

BOOL ReportPrintWarning(int code, const char* text) {
    const CErrorBox box = PrintWarningBox(code, text);
    // Returns before ShowErrorBox, so code 0 gives TRUE without a box.
    if (!box.show) return TRUE;
    const int answer = ShowErrorBox(box);
    // Yes means stop. Code 12 answered with No returns FALSE and printing goes on; code 217
    // returns TRUE whatever button closed its box.
    return box.ask ? answer == IDYES : TRUE;
}

void ReportImgError(int code, const char* text) { ShowErrorBox(ImgErrorBox(code, text)); }
void ReportTiffExportError(int code, const char* text) { ShowErrorBox(TiffExportErrorBox(code, text)); }
void ReportColorMatchingError(int code, const char* text) { ShowErrorBox(ColorMatchingErrorBox(code, text)); }
void ReportTextError(const char* text) { ShowErrorBox(TextErrorBox(text)); }
void ReportAppError(const char* text) { ShowErrorBox(AppErrorBox(text, AfxGetAppName())); }
void ReportFileDialogError(unsigned code) { ShowErrorBox(FileDialogErrorBox(code)); }
