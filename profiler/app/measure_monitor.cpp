/*
 * Fills a monitor colour cube from an instrument's measuring dialog. The dispatcher makes sure
 * that the document has a cube and picks a launcher by the colorimeter id; the launcher builds its
 * dialog from the cube's step count, and a shared template runs it and stores the results. The
 * first measured entry serves as the white, and its Y scales the whole cube. Checks come before
 * the first write, so a cancelled or unusable measurement does not leave a half-filled cube.
 */
#include "profiler/app/measure_monitor.h"

#include <cmath>
#include <vector>

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/measure/com_parms.h"
#include "profiler/app/dtp_monitor_dlg.h"
#include "profiler/app/monitor_instrument_dlg.h"
#include "profiler/app/monitor_patch_measure.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/profiler_context.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/data_docs.h"
#include "resources/huel7/monitor_measure_ids.h"

namespace {

WORD Scaled(double value, double white) {
    // The white's Y becomes 32768, which leaves room for values up to nearly twice the white. With
    // a white of 80, 40 gives 16384, while 200 gives 81920 and is held at 65535. The limits are
    // applied before the cast because converting an out-of-range double to WORD is undefined.
    const double scaled = std::trunc(value / white * 32768.0);
    if (!(scaled > 0)) return 0;  // negatives and NaN
    return scaled >= 65535.0 ? WORD(65535) : WORD(scaled);
}

// Runs a monitor dialog and stores what it measured.
template <class Dialog>
int RunAndStore(Dialog& dialog, CColArrMonitor& cube) {
    // The count is tested first, so no dialog opens for an empty cube.
    if (cube.GetCount() == 0 || dialog.DoModal() != IDOK) return 0;
    double gamma[3];
    dialog.GetGammas(&gamma[0], &gamma[1], &gamma[2]);
    const std::vector<double>& results = dialog.GetResults();
    // Together with the count above zero, this guarantees that the white's three values exist when
    // StoreMonitorResults reads them.
    if (results.size() < size_t(cube.GetCount()) * 3) return 0;
    return StoreMonitorResults(cube, results.data(), gamma);
}

// The instrument port of the settings object; empty without one.
CString InstrumentPort() {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    return settings ? settings->GetColorimeterPort() : CString();
}

}  // namespace

int StoreMonitorResults(CColArrMonitor& cube, const double* results, const double gamma[3]) {
    const double white = results[1];
    // An infinite white has to be refused as well: dividing by it would turn every finite value
    // into 0.
    if (!(white > 0) || !std::isfinite(white)) {
        ShowMeasureMessage(nullptr, IDS_MONMEAS_FAILED, IDS_MONMEAS_CAPTION);
        return 0;
    }
    const int count = int(cube.GetCount());
    for (int i = 0; i < count; ++i) {
        const double* xyz = results + size_t(i) * 3;
        // X and Z are divided by the white's Y too, not by its own X and Z, so the proportions
        // within a colour are kept apart from truncation and clamping.
        const WORD triple[3] = {Scaled(xyz[0], white), Scaled(xyz[1], white), Scaled(xyz[2], white)};
        cube.SetColorAt(i, triple);
    }
    for (int c = 0; c < 3; ++c) cube.m_gammaFactor[c] = gamma[c];
    cube.SetValid(true);
    return 1;
}

int MeasureMonitorSpectrolino(CColArrMonitor& cube, CWnd* parent) {
    CSpectroMonitorDlg dialog(cube.GetSteps(), parent, InstrumentPort());
    return RunAndStore(dialog, cube);
}

int MeasureMonitorColortron(CColArrMonitor& cube, CWnd* parent) {
    ComParms parms;
    ScanComDef(InstrumentPort(), &parms);
    CColortronMonitorDlg dialog(cube.GetSteps(), parent, &parms);
    return RunAndStore(dialog, cube);
}

int MeasureMonitorDtp(CColArrMonitor& cube, CWnd* parent) {
    CDtpMonitorDlg dialog(cube.GetSteps(), parent, InstrumentPort());
    return RunAndStore(dialog, cube);
}

int MeasureMonitor(CMonitorColorsDoc& document, CWnd* parent) {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    if (!settings) return 0;
    // Only a missing cube is created from the settings. An existing one keeps its own step count,
    // even if the setting has changed since.
    if (!document.GetCube()) document.CreateData(settings->GetMonitorMeasureSteps());
    CColArrMonitor& cube = *document.GetCube();
    int result = 0;
    switch (settings->GetColorimeterId()) {
    case COLORIMETER_GRETAG: result = MeasureMonitorSpectrolino(cube, parent); break;
    case COLORIMETER_COLORTRON: result = MeasureMonitorColortron(cube, parent); break;
    case COLORIMETER_DTP: result = MeasureMonitorDtp(cube, parent); break;
    default: AfxMessageBox(IDS_MONMEAS_NO_INSTRUMENT, MB_OK | MB_ICONEXCLAMATION); return 0;
    }
    // A cancelled or failed measurement does not mark the document modified.
    if (result) document.SetModifiedFlag(true);
    return result;
}
