// MfxLogTrace: the common trace function of the colour tables and the profile mathematics. Nothing is
// written until a sink is set; the program points it at its trace file, tests at a capture.
#pragma once

#include <functional>

using LogTraceSink = std::function<void(const char* text)>;

// Replaces the sink; an empty function switches tracing off.
void SetLogTraceSink(LogTraceSink sink);
bool IsLogTraceOn();
// printf-style; the text goes to the sink as one piece.
void MfxLogTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
