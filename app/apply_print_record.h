// Adopting the print settings stored with a job: dither method, density file, printer profile, colour
// limit, the driver's settings block, sharpen and mirror go to the output device. A record made on
// another printer (its printer text "environment,printer" names another device) changes nothing.
#pragma once

#include "platform/base/win_types.h"

class CJobPrintRec;
class IAppCmdDevice;

// FALSE when the record belongs to another printer, which has been named to the user. Every other
// failure is reported and the next setting still goes through.
BOOL ApplyPrintRecordTo(IAppCmdDevice& device, const CJobPrintRec& record);
