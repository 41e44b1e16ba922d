/*
 * Formats printf-style messages and hands them to one process-wide sink. A single mutex stays held
 * during the sink call too, so messages from several threads arrive one at a time and a sink must
 * not call back into these functions.
 */
#include "platform/base/log_trace.h"

#include <cstdarg>
#include <mutex>

#include "platform/base/cstring.h"

namespace {

// A function-local static is built at first use, so tracing already works in static initialisers
// of other files.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogTraceSink& Sink() {
    static LogTraceSink sink;
    return sink;
}

}  // namespace

void SetLogTraceSink(LogTraceSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink() = std::move(sink);
}

bool IsLogTraceOn() {
    std::lock_guard<std::mutex> lock(SinkMutex());
    return static_cast<bool>(Sink());
}

void MfxLogTrace(const char* format, ...) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (!Sink()) return;
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    Sink()(text.c_str());
}
