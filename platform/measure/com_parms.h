// ComParms: the serial settings of an instrument, and their port text
// "<device>[:<baud>,<parity>,<data>,<stop>]" (default 9600,N,8,1) or "sim" for a simulated instrument.
// docs/formats/instruments.md describes the text.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

struct ComParms {
    CString device;       // e.g. "/dev/ttyUSB0"; empty for a simulated instrument
    BOOL simulated = FALSE;
    DWORD baud = 9600;
    char parity = 'N';    // 'N', 'E' or 'O'
    int dataBits = 8;     // 5..8
    int stopBits = 1;     // 1 or 2
};

// Parses a port text into parms; FALSE (parms reset to the defaults) when the text is empty, the device
// is not an absolute path or a setting is not one a serial line can take.
BOOL ScanComDef(const char* text, ComParms* parms);
// The port text of parms, always with every setting ("/dev/ttyS0:9600,N,8,1"), or "sim".
CString PrintComDef(const ComParms& parms);
// Whether a baud rate is one the serial line can set.
BOOL IsSupportedBaud(DWORD baud);
