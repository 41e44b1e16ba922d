/*
 * Holds one process-wide shell pointer, null until one is set.
 */
#include "app/job_shell.h"

namespace {
IJobShell* g_shell = nullptr;
}

void AfxSetJobShell(IJobShell* shell) { g_shell = shell; }
IJobShell* AfxGetJobShell() { return g_shell; }
