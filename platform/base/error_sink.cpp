#include "platform/base/error_sink.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/base/cstring.h"

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}

}  // namespace

ErrorSink SetErrorSink(ErrorSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    ErrorSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void ReportError(const char* format, ...) {
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    ErrorSink sink;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        sink = Sink();
    }
    // Called outside the lock: a sink that shows a box may run events that report again.
    if (sink)
        sink(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}
