// The settings of one print environment in a sheet: medium, quality, output port and, when the
// printer has ink slots, the slots.
#pragma once

class CPrintDeviceHandle;

// Edits the environment of the open device; 1 when the sheet closed with OK (the shown pages have
// written their values), else 0.
int EditPrintEnvironment(CPrintDeviceHandle& handle);
