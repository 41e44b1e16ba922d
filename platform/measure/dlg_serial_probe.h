// CDlgColortron and CDlgColortronMeasure: the dialogs of the X-Rite Colortron on its serial settings.
// Only its simulator exists here (port text "sim"); any other port gives a message that the instrument
// cannot be driven, and the dialog ends with Cancel.
#pragma once

#include <memory>

#include "platform/measure/com_parms.h"
#include "platform/measure/dlg_instrument.h"

class IInstrumentBackend;

class CDlgColortron : public CDlgInstrument {
public:
    CDlgColortron(const char* title, UINT templateId, CWnd* parent, const ComParms* parms);
    ~CDlgColortron() override;

    LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam) override;

    // One measurement; non-zero when it gave a value (then read by GetXYZ).
    int LaunchMeasurement();
    void GetXYZ(double* xyz) const;

protected:
    ComParms m_parms;

private:
    std::unique_ptr<IInstrumentBackend> m_backend;
    double m_xyz[3] = {0, 0, 0};
};

class CDlgColortronMeasure : public CDlgColortron {
public:
    // The mode is kept for the instrument's driver; the simulator needs none.
    CDlgColortronMeasure(const char* title, UINT templateId, CWnd* parent, const ComParms* parms, int mode);
};
