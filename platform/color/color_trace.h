// Trace lines of the colour library (table dumps, check results). Nothing is written until a sink is
// set; the program points it at its trace file, tests at a capture.
#pragma once

#include <functional>

using ColorTraceSink = std::function<void(const char* line)>;

// Replaces the sink; an empty function switches tracing off.
void SetColorTraceSink(ColorTraceSink sink);
bool IsColorTraceOn();
// printf-style; the text goes to the sink as one piece.
void ColorTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
