// IInstrumentBackend: what an instrument dialog measures with. Only simulated instruments exist here:
// the simulated monitor instrument reads the colour its dialog's patch shows on screen and answers the
// XYZ of the synthetic display for it.
#pragma once

#include <memory>

class CWnd;

class IInstrumentBackend {
public:
    virtual ~IInstrumentBackend() = default;
    // One measurement at the patch of the dialog; FALSE when nothing could be measured.
    virtual int Launch(CWnd* dialog, double xyz[3]) = 0;
};

// The backend a port text names: "sim" or "sim:monitor" the simulated monitor instrument; null for any
// other text (no driver for a real instrument).
std::unique_ptr<IInstrumentBackend> CreateMonitorBackend(const char* portText);
std::unique_ptr<IInstrumentBackend> CreateSimMonitorBackend();
