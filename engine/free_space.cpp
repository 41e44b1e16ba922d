// The free-space search of CPlacedImgList: a sweep over the outer rectangles (sorted by top) that keeps
// the free rectangles still growing downward open and closes each one where an obstacle starts below it.
// Each obstacle is visited at its top and its bottom only. The order in which rectangles are closed
// decides ties in the two placement rules.
#include "engine/placed_img_list.h"
#include "engine/row_scanner.h"

#include <limits>

namespace {

class CFreeRectFinder {
public:
    CFreeRectFinder(const CRect& bounds, std::vector<CLayoutRect>* out) : m_bounds(bounds), m_out(out) {}

    void Run(const CPlacedImgList& list) {
        AddOpen(m_bounds.left, m_bounds.right, m_bounds.top);
        COuterRowScanner scanner(list);
        std::vector<CPlacedImg*> previous;
        while (scanner.GetNextEventRow() != -1) {
            const int32_t y = scanner.GetNextEventRow();
            const std::vector<CPlacedImg*>& current = scanner.AdvanceTo(y);
            Update(previous, current, y);
            previous = current;
        }
        CloseOver(m_bounds.left, m_bounds.right, m_bounds.bottom);
    }

private:
    struct Open {
        int32_t left, top, right;
    };

    void AddOpen(int32_t x0, int32_t x1, int32_t top) {
        if (x0 >= x1)
            return;
        for (const Open& e : m_open)
            if (e.left <= x0 && e.right >= x1 && e.top <= top)
                return;
        m_open.push_back({x0, top, x1});
    }

    // Closes at y every open rectangle that reaches into [x0, x1) and reopens the parts beside the range.
    // The parts it appends lie outside the range and are passed over.
    void CloseOver(int32_t x0, int32_t x1, int32_t y) {
        for (size_t i = 0; i < m_open.size();) {
            const Open r = m_open[i];
            if ((r.left < x0 && r.right <= x0) || r.left >= x1) {
                ++i;
                continue;
            }
            if (r.top < y)
                m_out->emplace_back(r.left, r.top, r.right, y);
            m_open.erase(m_open.begin() + std::ptrdiff_t(i));
            if (x1 < r.right)
                AddOpen(x1, r.right, r.top);
            if (r.left < x0)
                AddOpen(r.left, x0, r.top);
        }
    }

    // Walks the previous and the current active list (both sorted by left) together: obstacles that ended
    // free the space beside the ones that go on, obstacles that started close what lies above them.
    void Update(const std::vector<CPlacedImg*>& previous, const std::vector<CPlacedImg*>& current, int32_t y) {
        int32_t b = m_bounds.left;  // right edge of the last obstacle seen in the current list
        int32_t c = m_bounds.left;  // right edge of the last obstacle that ended
        bool freed = false;
        size_t ip = 0, ic = 0;
        while (ip < previous.size() || ic < current.size()) {
            CPlacedImg* p = ip < previous.size() ? previous[ip] : nullptr;
            CPlacedImg* e = ic < current.size() ? current[ic] : nullptr;
            if (p && p == e) {
                if (freed) {
                    AddOpen(b, e->GetOuter().left, y);
                    if (e->GetOuter().right > c)
                        freed = false;
                }
                b = e->GetOuter().right;
                ++ip;
                ++ic;
            } else if (p && (!e || p->GetOuter().left < e->GetOuter().left)) {
                c = p->GetOuter().right;
                if (b < c)
                    freed = true;
                ++ip;
            } else {
                if (freed) {
                    AddOpen(b, e->GetOuter().left, y);
                    if (e->GetOuter().right > c)
                        freed = false;
                }
                CloseOver(e->GetOuter().left, e->GetOuter().right, y);
                b = e->GetOuter().right;
                ++ic;
            }
        }
        if (freed)
            AddOpen(b, m_bounds.right, y);
    }

    CRect m_bounds;
    std::vector<CLayoutRect>* m_out;
    std::vector<Open> m_open;
};

bool Holds(const CRect& f, const CRect& r) {
    return int64_t(f.right) - f.left >= int64_t(r.right) - r.left && int64_t(f.bottom) - f.top >= int64_t(r.bottom) - r.top;
}

}  // namespace

void CPlacedImgList::FindFreeRects(const CRect& bounds, std::vector<CLayoutRect>* out) const {
    CFreeRectFinder(bounds, out).Run(*this);
}

int CPlacedImgList::FitBest(const CRect& bounds, CRect* r) const {
    std::vector<CLayoutRect> free;
    FindFreeRects(bounds, &free);
    const CLayoutRect* best = nullptr;
    int64_t bestScore = std::numeric_limits<int64_t>::max();
    for (const CLayoutRect& f : free) {
        if (!Holds(f, *r))
            continue;
        const int64_t score = CLayoutRect::DistanceScore(f, *r);
        if (score < bestScore) {
            bestScore = score;
            best = &f;
        }
    }
    if (!best)
        return 0;
    CLayoutRect::SnapInto(*best, r);
    return 1;
}

int CPlacedImgList::FitLowest(const CRect& bounds, CRect* r) const {
    std::vector<CLayoutRect> free;
    FindFreeRects(bounds, &free);
    const CLayoutRect* best = nullptr;
    for (const CLayoutRect& f : free) {
        if (!Holds(f, *r))
            continue;
        if (!best || f.top < best->top || (f.top == best->top && f.left < best->left))
            best = &f;
    }
    if (!best)
        return 0;
    r->OffsetRect(best->left - r->left, best->top - r->top);
    return 1;
}
