/*
 * Keeps the one shared context in a function-local static, built on the first call.
 */
#include "profiler/app/profiler_context.h"

CProfilerContext& AfxGetProfilerContext() {
    static CProfilerContext context;
    return context;
}
