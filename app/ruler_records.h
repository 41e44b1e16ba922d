// The records a job view sends its child frame's rulers: the screen pixels where the document's
// visible extent starts and ends, the values at those two ends with the unit's name, and the
// marker that follows the mouse. Flags bit 0 is the horizontal ruler, bit 1 the vertical one.
#pragma once

#include "platform/ui/win_defs.h"

class CWnd;

constexpr UINT WM_RULER_BOUNDARY = 0x1401;
constexpr UINT WM_RULER_RANGE = 0x1402;
constexpr UINT WM_RULER_MARKER = 0x1403;

enum : int { RL_HORZ = 1, RL_VERT = 2 };

struct _RLBOUNDARY {
    int flags = 0;
    int hFrom = 0, hTo = 0;   // screen x
    int vFrom = 0, vTo = 0;   // screen y
};

struct _RLRANGE {
    static constexpr int kUnitChars = 63;
    int flags = 0;
    double hFrom = 0, hTo = 0;
    double vFrom = 0, vTo = 0;
    char unit[kUnitChars + 1] = {};   // always terminated
    // Copies at most kUnitChars characters of name.
    void SetUnit(const char* name);
};

struct _RLMARKER {
    int flags = 0;
    int hValue = 0, hShow = 0;   // screen x
    int vValue = 0, vShow = 0;   // screen y
};

// Each goes to the frame of the view as its message, the record in lParam; nothing without a frame.
void RulerSetBoundary(CWnd* view, const _RLBOUNDARY& record);
void RulerSetRange(CWnd* view, const _RLRANGE& record);
void RulerSetMarker(CWnd* view, const _RLMARKER& record);
