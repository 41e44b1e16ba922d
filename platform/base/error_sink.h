// The program's error sink: errors that engine code reports without asking anything (a document that
// cannot be opened while a job loads). The application shows them; a headless run writes them to its log.
// Nothing here ever waits for an answer, so a job load driven from outside is never held up.
#pragma once

#include <functional>

using ErrorSink = std::function<void(const char* text)>;

// Replaces the sink and returns the previous one; an empty function restores the default, which writes
// each text as one line to the standard error stream.
ErrorSink SetErrorSink(ErrorSink sink);
// printf-style; the text goes to the sink as one piece.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
