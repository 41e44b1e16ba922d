/*
 * Measures for an instrument dialog without hardware: the port text is parsed, and a simulated
 * port yields a backend that computes XYZ from the colour of the dialog's patch control. Callers
 * must expect a null backend for other ports.
 */
#include "platform/measure/instrument_backend.h"

#include "platform/measure/com_parms.h"
#include "platform/measure/synthetic_display.h"
#include "platform/ui/screen_pixels.h"
#include "platform/ui/wnd.h"
#include "resources/common/measure_ids.h"

namespace {

class CSimMonitorBackend : public IInstrumentBackend {
public:
    int Launch(CWnd* dialog, double xyz[3]) override {
        const CWnd* patch = dialog ? dialog->GetDlgItem(IDC_MEASURE_PATCH) : nullptr;
        COLORREF shown = 0;
        // Without a dialog, a patch control or a shown colour, xyz is left as it was.
        if (!patch || !AfxGetShownColor(patch, &shown)) return FALSE;
        SyntheticDisplayXyz(GetRValue(shown), GetGValue(shown), GetBValue(shown), xyz);
        return TRUE;
    }
};

}  // namespace

std::unique_ptr<IInstrumentBackend> CreateSimMonitorBackend() { return std::make_unique<CSimMonitorBackend>(); }

std::unique_ptr<IInstrumentBackend> CreateMonitorBackend(const char* portText) {
    ComParms parms;
    if (ScanComDef(portText, &parms) && parms.simulated) return CreateSimMonitorBackend();
    return nullptr;
}
