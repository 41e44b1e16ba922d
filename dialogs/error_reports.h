// The error reports: one function per error domain turns a code into the message box of its table.
// Each has a ...Box function that only builds the box, so that the tables can be checked without showing.
#pragma once

#include "dialogs/error_box.h"
#include "platform/base/cstring.h"

#include "platform/base/win_types.h"

class CPrintDeviceHandle;

// The device names an output-device error may name; empty when unknown.
struct CInkjetNames {
    CString friendlyName;
    CString ditherMethod;
    CString profilePath;
    CString densityPath;
    CString spoolDriver;
    CString port;
};
CInkjetNames InkjetNamesOf(const CPrintDeviceHandle& device);

CErrorBox TagFileWarningBox(int code, const char* text);
CErrorBox TagFileErrorBox(int code, const char* fileName, bool reading);
CErrorBox InkjetErrorBox(int code, const CInkjetNames& names);
// Code 0 gives a box that is not shown.
CErrorBox PrintWarningBox(int code, const char* text);
CErrorBox ImgErrorBox(int code, const char* text);
CErrorBox TiffExportErrorBox(int code, const char* text);
CErrorBox ColorMatchingErrorBox(int code, const char* text);
CErrorBox TextErrorBox(const char* text);
CErrorBox AppErrorBox(const char* text, const char* appName);
CErrorBox FileDialogErrorBox(unsigned code);

void ReportTagFileWarning(int code, const char* text);
void ReportTagFileError(int code, const char* fileName, BOOL reading);
void ReportInkjetError(int code, const CPrintDeviceHandle& device);
// TRUE: stop printing (the operator chose to stop, the code only informs, or the code is 0).
BOOL ReportPrintWarning(int code, const char* text);
void ReportImgError(int code, const char* text);
void ReportTiffExportError(int code, const char* text);
void ReportColorMatchingError(int code, const char* text);
void ReportTextError(const char* text);
void ReportAppError(const char* text);
void ReportFileDialogError(unsigned code);
