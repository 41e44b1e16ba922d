/*
 * Checks the record's printer against the device, then hands over the settings one by one. The
 * printer check comes first because nothing is rolled back: once a setting has gone to the device,
 * it stays.
 */
#include "app/apply_print_record.h"

#include "app/app_cmd_device.h"
#include "engine/job_print_rec.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_format.h"

#include <algorithm>

namespace {

enum : unsigned { IDS_OTHER_PRINTER = 16423, IDS_UNKNOWN_DITHER = 16424, IDS_FILE_INCOMPLETE = 16394 };

void Report(unsigned id, const CString& insert, unsigned icon) {
    CString text;
    AfxFormatString1(text, id, insert.c_str());
    AfxMessageBox(text.c_str(), MB_OK | icon, id);
}

// The printer named after the first "," of the record's printer text; empty without one.
CString RecordPrinter(const CString& text) {
    const int comma = text.Find(',');
    if (comma < 0) return CString();
    // For "Photo,Printer A,x" the rest is "Printer A,x", its comma is at 9, and the result is
    // "Printer A".
    CString rest = text.Mid(comma + 1);
    const int next = rest.Find(',');
    return next < 0 ? rest : rest.Left(next);
}

// The setter comes as a member pointer, so the density file and the printer profile share one way
// of failing.
void SetFile(const CString& path, BOOL (IAppCmdDevice::*set)(const char*), IAppCmdDevice& device) {
    if ((device.*set)(path.c_str())) return;
    // Cleared so that this file's error is not still pending when the next setting is made.
    device.ClearError();
    Report(IDS_FILE_INCOMPLETE, SplitFileName(path.c_str()), MB_ICONEXCLAMATION);
}

}  // namespace

BOOL ApplyPrintRecordTo(IAppCmdDevice& device, const CJobPrintRec& record) {
    const CString printer = RecordPrinter(record.printEnvironment);
    // A record that names no printer skips the check and is applied to whatever device is there.
    // Upper and lower case do not matter.
    if (!printer.IsEmpty() && printer.CompareNoCase(device.GetFriendlyName().c_str()) != 0) {
        Report(IDS_OTHER_PRINTER, printer, MB_ICONINFORMATION);
        return FALSE;
    }
    const std::vector<CString> methods = device.GetDitherMethods();
    if (std::find(methods.begin(), methods.end(), record.ditherMethod) != methods.end())
        device.SetDitherMethod(record.ditherMethod.c_str());
    else
        Report(IDS_UNKNOWN_DITHER, record.ditherMethod, MB_ICONEXCLAMATION);
    SetFile(record.densityFile, &IAppCmdDevice::SetDensityFile, device);
    SetFile(record.printerProfile, &IAppCmdDevice::SetPrinterProfile, device);
    device.SetColorLimit(record.colourLimit);
    // A record without a block leaves the driver's settings as they are.
    if (const uint8_t* block = record.GetDriverSettings()) device.SetDriverSettings(block);
    device.SetSharpen(record.sharpen);
    device.SetMirror(record.mirror);
    return TRUE;
}
