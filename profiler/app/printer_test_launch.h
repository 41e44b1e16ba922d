// Opening the printer profile test from the printer wizard: what the test is given, and the one place
// that runs it. The test dialog is the runner unless
// another is installed; the wizard only calls RunPrinterTest.
#pragma once

#include "platform/base/win_types.h"

class CColArrGrid;
class CFunc_8Tab3Mft;
class CProfUserParms;
class CWnd;

struct PrinterTestInputs {
    CColArrGrid* grid = nullptr;          // the measured chart
    CProfUserParms* userParms = nullptr;  // may be null
    unsigned gridSize = 0;                // points per axis of the colour-to-device table, at least 2
    CFunc_8Tab3Mft* toDevice = nullptr;   // the profile's 'B2A0' table, prepared
    CFunc_8Tab3Mft* gamut = nullptr;      // the profile's 'gamt' table, prepared
    WORD blackPercent = 100;
};

// Runs the test modally over the inputs and gives its result.
using PrinterTestRunner = int (*)(CWnd* parent, const PrinterTestInputs& inputs);

// Installs the runner; gives the one before.
PrinterTestRunner SetPrinterTestRunner(PrinterTestRunner runner);
// The installed runner's result; without one the operator is told that no test is available, and 0.
int RunPrinterTest(CWnd* parent, const PrinterTestInputs& inputs);
