// The profiler's one settings object, owned by the application and reached by every window through
// these calls; null until the application sets it.
#pragma once

class CProfilerSettings;

CProfilerSettings* AfxGetProfilerSettings();
// Not owned; null when the object goes.
void AfxSetProfilerSettings(CProfilerSettings* settings);
