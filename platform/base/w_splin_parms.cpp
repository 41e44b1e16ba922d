/*
 * Keeps a curve as control points sorted by strictly rising x and evaluates it as cubic pieces
 * between neighbours. Editing, scaling and loading all preserve that order and leave at least one
 * point, which the slope divisions and the end lookups depend on. Tangents derives one slope per
 * point from the whole list, and EvaluateWith combines two of them with the piece's end heights.
 * Slopes are not cached, so an edit needs no invalidation.
 */
#include "platform/base/w_splin_parms.h"

#include <algorithm>
#include <cmath>

#include "platform/base/archive.h"

namespace {

int ClampByte(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// When both x values clamp to the same number, the second insert overwrites the first and the
// curve starts with a single point at y1.
CWSplinParms::CWSplinParms(int x0, int y0, int x1, int y1) {
    InsertPoint(x0, y0);
    InsertPoint(x1, y1);
}

int CWSplinParms::InsertPoint(int x, int y) {
    x = std::clamp(x, 0, m_maxX);
    y = std::clamp(y, 0, m_maxY);
    auto at = std::lower_bound(m_points.begin(), m_points.end(), x, [](const Point& p, int v) { return p.x < v; });
    if (at != m_points.end() && at->x == x) {
        at->y = y;
    } else {
        at = m_points.insert(at, Point{x, y});
    }
    return int(at - m_points.begin());
}

void CWSplinParms::SetPoint(int index, int x, int y) {
    Point& p = m_points.at(size_t(index));
    int low = 0, high = m_maxX;
    // Keeping one unit away from each neighbour preserves the order, so the index stays valid
    // during a drag: between x = 10 and x = 20, a request for 25 lands on 19.
    if (index > 0) low = m_points[size_t(index) - 1].x + 1;
    if (size_t(index) + 1 < m_points.size()) high = m_points[size_t(index) + 1].x - 1;
    p.x = std::clamp(x, low, std::max(low, high));
    p.y = std::clamp(y, 0, m_maxY);
}

void CWSplinParms::RemovePoint(int index) {
    if (m_points.size() > 1) m_points.erase(m_points.begin() + index);
}

void CWSplinParms::GetPoint(int index, int* x, int* y) const {
    const Point& p = m_points.at(size_t(index));
    *x = p.x;
    *y = p.y;
}

void CWSplinParms::Scale(int fromMaxX, int fromMaxY, int toMaxX, int toMaxY) {
    // Adding 0.5 before the floor rounds to the nearest: 128 from 0..255 to 0..100 gives 50.196,
    // hence 50. An empty source range maps to 0 instead of dividing by zero.
    auto map = [](int v, int from, int to) { return from <= 0 ? 0 : int(std::floor(double(v) * to / from + 0.5)); };
    std::vector<Point> scaled;
    for (const Point& p : m_points) {
        const Point q{std::clamp(map(p.x, fromMaxX, toMaxX), 0, toMaxX), std::clamp(map(p.y, fromMaxY, toMaxY), 0, toMaxY)};
        // Points that meet on a narrower range merge into the later one.
        if (!scaled.empty() && scaled.back().x == q.x) scaled.back() = q;
        else scaled.push_back(q);
    }
    m_points = std::move(scaled);
    m_maxX = toMaxX;
    m_maxY = toMaxY;
}

// Secant slopes, then tangents limited so that each piece stays within its end values.
std::vector<double> CWSplinParms::Tangents() const {
    const size_t n = m_points.size();
    std::vector<double> tangent(n, 0.0);
    if (n < 2) return tangent;
    std::vector<double> secant(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        secant[i] = double(m_points[i + 1].y - m_points[i].y) / double(m_points[i + 1].x - m_points[i].x);
    tangent[0] = secant[0];
    tangent[n - 1] = secant[n - 2];
    // A point where the slope changes sign or is flat on one side gets a level tangent, so the
    // curve cannot pass beyond a peak or valley.
    for (size_t i = 1; i + 1 < n; ++i)
        tangent[i] = secant[i - 1] * secant[i] <= 0 ? 0.0 : (secant[i - 1] + secant[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Equal end heights need level tangents at both ends to stay flat; this also avoids
        // dividing by a zero secant below.
        if (secant[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const double a = tangent[i] / secant[i], b = tangent[i + 1] / secant[i];
        const double h = a * a + b * b;
        // Shrinks both tangents together to a radius of three secants. For (0,0), (10,10), (20,60)
        // the first piece has secant 1 and tangents 1 and 3, so h = 10 and they become about 0.95
        // and 2.85.
        if (h > 9) {
            const double t = 3 / std::sqrt(h);
            tangent[i] = t * a * secant[i];
            tangent[i + 1] = t * b * secant[i];
        }
    }
    return tangent;
}

double CWSplinParms::EvaluateWith(const std::vector<double>& tangent, double x) const {
    if (x <= m_points.front().x) return m_points.front().y;
    if (x >= m_points.back().x) return m_points.back().y;
    // The end checks above guarantee a point on either side of x, so piece + 1 exists. With the
    // three points above, x = 5 gives t = 0.5 and a height of about 2.6.
    const auto next = std::upper_bound(m_points.begin(), m_points.end(), x, [](double v, const Point& p) { return v < p.x; });
    const size_t piece = size_t(next - m_points.begin()) - 1;
    const Point& p0 = m_points[piece];
    const Point& p1 = m_points[piece + 1];
    const double h = p1.x - p0.x, t = (x - p0.x) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0.y + (t3 - 2 * t2 + t) * h * tangent[piece] + (-2 * t3 + 3 * t2) * p1.y +
           (t3 - t2) * h * tangent[piece + 1];
}

double CWSplinParms::Evaluate(double x) const { return EvaluateWith(Tangents(), x); }

void CWSplinParms::BuildByteTable(BYTE* table) const {
    // The tangents are computed once for all 256 samples, whereas Evaluate computes them on each
    // call.
    const std::vector<double> tangent = Tangents();
    for (int x = 0; x < 256; ++x) table[x] = BYTE(ClampByte(int(std::floor(EvaluateWith(tangent, x) + 0.5))));
}

bool CWSplinParms::operator==(const CWSplinParms& other) const {
    if (m_maxX != other.m_maxX || m_maxY != other.m_maxY || m_points.size() != other.m_points.size()) return false;
    for (size_t i = 0; i < m_points.size(); ++i)
        if (m_points[i].x != other.m_points[i].x || m_points[i].y != other.m_points[i].y) return false;
    return true;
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
    // Reading into a local list leaves the present curve untouched if a check throws.
    std::vector<Point> points(count);
    for (Point& p : points) {
        ar >> p.x >> p.y;
        if (p.x < 0 || p.x > 255 || p.y < 0 || p.y > 255) throw CArchiveException(CArchiveException::generic);
    }
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x <= points[i - 1].x) throw CArchiveException(CArchiveException::generic);
    m_points = std::move(points);
    m_maxX = m_maxY = 255;
}
