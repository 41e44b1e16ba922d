// Measuring the monitor into a monitor colour document: MeasureMonitor runs the dialog of the
// configured instrument (1001 Gretag Spectrolino, 2000 X-Rite Colortron, 92 the DTP instrument) over
// the document's cube of n³ entries (n = the monitor measuring steps), all taken from the profiler's
// settings object (AfxGetProfilerContext().settings). The launchers store each
// measured XYZ relative to the measured white: trunc(v / Y(white) × 32768), clamped to 0..65535.
#pragma once

class CColArrMonitor;
class CMonitorColorsDoc;
class CWnd;

enum : int { COLORIMETER_GRETAG = 1001, COLORIMETER_COLORTRON = 2000, COLORIMETER_DTP = 92 };

// Non-zero when the monitor was measured (the document is then marked modified); 0 without a settings
// object.
int MeasureMonitor(CMonitorColorsDoc& document, CWnd* parent);

// Each runs its instrument's dialog on the instrument port of the settings; non-zero when it ended with
// OK and the cube was filled. Anything else leaves the cube as it was.
int MeasureMonitorSpectrolino(CColArrMonitor& cube, CWnd* parent);
int MeasureMonitorColortron(CColArrMonitor& cube, CWnd* parent);
int MeasureMonitorDtp(CColArrMonitor& cube, CWnd* parent);

// Stores n³ measured entries (3 doubles each) and the three gammas into the cube; 0 without touching
// the cube when the white (entry 0) has no positive luminance.
int StoreMonitorResults(CColArrMonitor& cube, const double* results, const double gamma[3]);
