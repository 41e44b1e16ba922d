// CDlgGretagSpectrolino: the dialog of the Gretag Spectrolino. Only its simulator exists here (port
// text "sim"); any other port gives a message that the instrument cannot be driven, and the dialog
// ends with Cancel.
#pragma once

#include <memory>

#include "platform/measure/dlg_instrument.h"

class IInstrumentBackend;

class CDlgGretagSpectrolino : public CDlgInstrument {
public:
    // The flags are kept for the instrument's driver; the simulator needs none.
    CDlgGretagSpectrolino(const char* title, UINT templateId, CWnd* parent, const char* port, int flag1, int flag2,
                          int flag3, int flag4);
    ~CDlgGretagSpectrolino() override;

    LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam) override;

    // One measurement; non-zero when it gave a value (then read by GetXYZ).
    int LaunchMeasurement();
    void GetXYZ(double* xyz) const;

private:
    std::unique_ptr<IInstrumentBackend> m_backend;
    double m_xyz[3] = {0, 0, 0};
};
