/*
 * Curves are brought to the 0..255 square as they are stored, so comparison and the identity test
 * can work on bare coordinates. Curves changed through the non-const GetCurve skip that scaling.
 * The one-curve flag takes part in equality but not in the identity test.
 */
#include "platform/image/gradation.h"

CGradation::CGradation() = default;

void CGradation::SetCurve(int index, const CWSplinParms& curve) {
    m_curves[index] = curve;
    if (curve.GetMaxX() != 255 || curve.GetMaxY() != 255)
        m_curves[index].Scale(curve.GetMaxX(), curve.GetMaxY(), 255, 255);
}

void CGradation::SetWSplinParms(const CWSplinParms* screen, int maxX, int maxY) {
    for (int c = 0; c < 3; ++c) {
        m_curves[c] = screen[c];
        m_curves[c].Scale(maxX, maxY, 255, 255);
    }
}

BOOL CGradation::IsIdentity() const {
    const CWSplinParms straight;
    for (const CWSplinParms& curve : m_curves) {
        if (curve == straight) continue;
        // Any number of points on the diagonal is straight as well.
        for (int i = 0; i < curve.GetCount(); ++i) {
            int x, y;
            curve.GetPoint(i, &x, &y);
            if (x != y) return FALSE;
        }
        int x0, y0, x1, y1;
        curve.GetPoint(0, &x0, &y0);
        curve.GetPoint(curve.GetCount() - 1, &x1, &y1);
        // Since x equals y at this point, testing x is enough: (10, 10) and (200, 200) lie on the
        // diagonal but miss its ends.
        if (x0 != 0 || x1 != 255) return FALSE;
    }
    return TRUE;
}

bool CGradation::operator==(const CGradation& other) const {
    return m_oneCurve == other.m_oneCurve && m_curves[0] == other.m_curves[0] && m_curves[1] == other.m_curves[1] &&
           m_curves[2] == other.m_curves[2];
}
