/*
 * Holds a borrowed pointer in one file-local variable; setting it never deletes the former object.
 */
#include "profiler/app/profiler_settings_instance.h"

namespace {
CProfilerSettings* g_settings = nullptr;
}  // namespace

CProfilerSettings* AfxGetProfilerSettings() { return g_settings; }
void AfxSetProfilerSettings(CProfilerSettings* settings) { g_settings = settings; }
