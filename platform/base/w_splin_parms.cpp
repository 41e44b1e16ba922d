#include "platform/base/w_splin_parms.h"

#include <algorithm>
#include <cmath>

#include "platform/base/archive.h"

namespace {

int ClampByte(int v) { return std::clamp(v, 0, 255); }

}  // namespace

CWSplinParms::CWSplinParms(int x0, int y0, int x1, int y1) {
    InsertPoint(x0, y0);
    InsertPoint(x1, y1);
}

int CWSplinParms::InsertPoint(int x, int y) {
    x = ClampByte(x);
    y = ClampByte(y);
    auto at = std::lower_bound(m_points.begin(), m_points.end(), x, [](const Point& p, int v) { return p.x < v; });
    if (at != m_points.end() && at->x == x) {
        at->y = y;
    } else {
        at = m_points.insert(at, Point{x, y});
    }
    return int(at - m_points.begin());
}

void CWSplinParms::GetPoint(int index, int* x, int* y) const {
    const Point& p = m_points.at(size_t(index));
    *x = p.x;
    *y = p.y;
}

void CWSplinParms::BuildByteTable(BYTE* table) const {
    const size_t n = m_points.size();
    if (n == 1) {
        std::fill(table, table + 256, BYTE(m_points[0].y));
        return;
    }
    // Secant slopes, then tangents limited so that each piece stays within its end values.
    std::vector<double> secant(n - 1), tangent(n);
    for (size_t i = 0; i + 1 < n; ++i)
        secant[i] = double(m_points[i + 1].y - m_points[i].y) / double(m_points[i + 1].x - m_points[i].x);
    tangent[0] = secant[0];
    tangent[n - 1] = secant[n - 2];
    for (size_t i = 1; i + 1 < n; ++i)
        tangent[i] = secant[i - 1] * secant[i] <= 0 ? 0.0 : (secant[i - 1] + secant[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (secant[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const double a = tangent[i] / secant[i], b = tangent[i + 1] / secant[i];
        const double h = a * a + b * b;
        if (h > 9) {
            const double t = 3 / std::sqrt(h);
            tangent[i] = t * a * secant[i];
            tangent[i + 1] = t * b * secant[i];
        }
    }
    size_t piece = 0;
    for (int x = 0; x < 256; ++x) {
        double y;
        if (x <= m_points.front().x) {
            y = m_points.front().y;
        } else if (x >= m_points.back().x) {
            y = m_points.back().y;
        } else {
            while (m_points[piece + 1].x < x) ++piece;
            const Point& p0 = m_points[piece];
            const Point& p1 = m_points[piece + 1];
            const double h = p1.x - p0.x, t = (x - p0.x) / h;
            const double t2 = t * t, t3 = t2 * t;
            y = (2 * t3 - 3 * t2 + 1) * p0.y + (t3 - 2 * t2 + t) * h * tangent[piece] + (-2 * t3 + 3 * t2) * p1.y +
                (t3 - t2) * h * tangent[piece + 1];
        }
        table[x] = BYTE(ClampByte(int(std::floor(y + 0.5))));
    }
}

void CWSplinParms::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << unsigned(m_points.size());
        for (const Point& p : m_points) ar << p.x << p.y;
        return;
    }
    unsigned count;
    ar >> count;
    if (count < 1 || count > 256) throw CArchiveException(CArchiveException::generic);
    std::vector<Point> points(count);
    for (Point& p : points) {
        ar >> p.x >> p.y;
        if (p.x < 0 || p.x > 255 || p.y < 0 || p.y > 255) throw CArchiveException(CArchiveException::generic);
    }
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x <= points[i - 1].x) throw CArchiveException(CArchiveException::generic);
    m_points = std::move(points);
}
