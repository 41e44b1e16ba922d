/*
 * Keeps one process-wide pointer, null until set, and hands back the replaced one for restoring.
 */
#include "app/job_output_dialogs.h"

namespace {
IJobOutputDialogs* g_dialogs = nullptr;
}

IJobOutputDialogs* SetJobOutputDialogs(IJobOutputDialogs* dialogs) {
    IJobOutputDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

IJobOutputDialogs* GetJobOutputDialogs() { return g_dialogs; }
