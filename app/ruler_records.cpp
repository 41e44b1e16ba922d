/*
 * Passes ruler records from a view to its parent frame as sent messages.
 */
#include "app/ruler_records.h"

#include "platform/ui/frame_wnd.h"

#include <cstring>

void _RLRANGE::SetUnit(const char* name) {
    std::memset(unit, 0, sizeof unit);
    // At most 63 characters go into 64 zeroed bytes, so the last byte stays 0 although strncpy
    // does not terminate a longer name. Null leaves the unit empty.
    if (name) std::strncpy(unit, name, kUnitChars);
}

namespace {

void SendToFrame(CWnd* view, UINT message, const void* record) {
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    // Sent, not posted: lParam points at the caller's record, which need not outlive the call.
    if (frame) frame->SendMessage(message, 0, LPARAM(record));
}

}  // namespace

void RulerSetBoundary(CWnd* view, const _RLBOUNDARY& record) { SendToFrame(view, WM_RULER_BOUNDARY, &record); }
void RulerSetRange(CWnd* view, const _RLRANGE& record) { SendToFrame(view, WM_RULER_RANGE, &record); }
void RulerSetMarker(CWnd* view, const _RLMARKER& record) { SendToFrame(view, WM_RULER_MARKER, &record); }
