// Request lines in the interpreter's output.
#include "platform/gs/stdout_filter.h"

#include <cstdio>

namespace {
constexpr char kRequestStart = '\033';
// Characters beyond this length are dropped, not passed to the host.
constexpr size_t kMaxRequest = 256;
}  // namespace

void CStdoutFilter::EndRequest() {
    int x = 0, y = 0, w = 0, h = 0;
    char tail = 0;
    // The trailing %c matches only when something follows the fourth number. That makes the count
    // 5 and the line is ignored, just as a line with too few numbers is.
    if (sscanf(m_request.c_str(), "ZelqErase %d %d %d %d%c", &x, &y, &w, &h, &tail) == 4) m_erase(x, y, w, h);
    m_request.clear();
    m_inRequest = false;
}

// The state lives in members, so a request may be split over several calls.
void CStdoutFilter::Write(const char* text, size_t length) {
    size_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (m_inRequest) {
            if (c == '\n') {
                EndRequest();
                runStart = i + 1;
                m_atLineStart = true;
            } else if (m_request.size() < kMaxRequest) {
                m_request += c;
            }
            continue;
        }
        if (m_atLineStart && c == kRequestStart) {
            // Text ahead of the request goes out first, which keeps the host's output in order.
            if (i > runStart) m_text(text + runStart, i - runStart);
            m_inRequest = true;
            continue;
        }
        m_atLineStart = c == '\n';
    }
    if (!m_inRequest && length > runStart) m_text(text + runStart, length - runStart);
}
