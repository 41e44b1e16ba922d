// CGradation: the gradation of a colour adaptation: three curves over 0..255, one per channel of the
// image's colour space, and a flag that says the three were edited as one master curve.
#pragma once

#include "platform/base/w_splin_parms.h"
#include "platform/base/win_types.h"

class CGradation {
public:
    // Three straight curves from (0, 0) to (255, 255), the one-curve flag set.
    CGradation();

    CWSplinParms& GetCurve(int index) { return m_curves[index]; }
    const CWSplinParms& GetCurve(int index) const { return m_curves[index]; }
    void SetCurve(int index, const CWSplinParms& curve);

    BOOL GetOneCurve() const { return m_oneCurve; }
    void SetOneCurve(BOOL oneCurve) { m_oneCurve = oneCurve ? TRUE : FALSE; }

    // Takes three screen curves whose coordinates run to maxX and maxY (a graph's width - 1 and
    // height - 1), scaled into 0..255 by the same mapping as CWSplinParms::Scale.
    void SetWSplinParms(const CWSplinParms* screen, int maxX, int maxY);

    // Every curve is the straight line from (0, 0) to (255, 255).
    BOOL IsIdentity() const;

    bool operator==(const CGradation& other) const;
    bool operator!=(const CGradation& other) const { return !(*this == other); }

private:
    CWSplinParms m_curves[3];
    BOOL m_oneCurve = TRUE;
};
