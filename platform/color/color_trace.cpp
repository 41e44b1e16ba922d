/*
 * Formats trace lines for one process-wide sink, with a single mutex guarding its replacement,
 * test and call.
 */
#include "platform/color/color_trace.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/base/cstring.h"

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

ColorTraceSink& Sink() {
    static ColorTraceSink sink;
    return sink;
}

}  // namespace

void SetColorTraceSink(ColorTraceSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink() = std::move(sink);
}

bool IsColorTraceOn() {
    std::lock_guard<std::mutex> lock(SinkMutex());
    return static_cast<bool>(Sink());
}

void ColorTrace(const char* format, ...) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (!Sink()) return;
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    // The sink runs under the mutex, so calls never overlap; it must not call these functions
    // itself, as std::mutex is not recursive.
    Sink()(text.c_str());
}
