// The 90/270 degree column cache and the 180 degree row reversal.
#include "engine/rotated_rows.h"

#include "engine/cropped_bitim.h"
#include "engine/memory_budget.h"
#include "engine/row_blocks.h"
#include "platform/base/progress.h"
#include "platform/base/system_info.h"

#include <algorithm>
#include <cstring>
#include <utility>

CRect CRotatedRows::Crop() const { return m_window->GetEffectiveCrop(); }

int CRotatedRows::Bpp() const { return m_window->GetBytesPerPixel(); }

const BYTE* CRotatedRows::SourceRow(int row) const { return m_window->GetRowAddress(row); }

namespace {

// Source rows handled together, so that each output row receives a run of neighbouring pixels at once
// instead of one pixel per source row (the writes then stay within few cache lines).
constexpr int kRowBlock = 16;

// One block of source rows into the slots: slot s takes source column col0 + s * dir, written at pixel
// pos0 + j * posDir for block row j.
template <int B>
void Scatter(const BYTE* const* src, int rows, BYTE* const* slots, std::int64_t slotCount, std::int64_t col0,
             std::int64_t dir, std::int64_t pos0, std::int64_t posDir, int bpp) {
    const int b = B > 0 ? B : bpp;
    for (std::int64_t s = 0; s < slotCount; ++s) {
        const std::size_t from = std::size_t(col0 + s * dir) * b;
        BYTE* out = slots[s] + pos0 * b;
        for (int j = 0; j < rows; ++j) {
            const BYTE* p = src[j] + from;
            BYTE* q = out + j * posDir * b;
            if constexpr (B > 0) {
                for (int c = 0; c < B; ++c)
                    q[c] = p[c];
            } else {
                std::memcpy(q, p, std::size_t(b));
            }
        }
    }
}

}  // namespace

CRotatedRowsQuarter::~CRotatedRowsQuarter() { Close(); }

std::int64_t CRotatedRowsQuarter::Width() const {
    const CRect c = Crop();
    return std::max<std::int64_t>(0, std::int64_t(c.bottom) - c.top);
}

std::int64_t CRotatedRowsQuarter::Height() const {
    const CRect c = Crop();
    return std::max<std::int64_t>(0, std::int64_t(c.right) - c.left);
}

// A failed distribution leaves negative grants; an allocation on an overcommitting system does not fail
// however large it is, so the grant is also held to what the machine has.
std::int64_t CRotatedRowsQuarter::Allowed() const {
    const std::int64_t ram = std::int64_t(std::min<std::uint64_t>(EstimateAvailableRAM(), INT64_MAX));
    const std::int64_t grant = m_budget ? std::max<std::int64_t>(0, m_budget->GetShare(this)) : ram / kRamDivisor;
    return std::min(grant, ram);
}

int CRotatedRowsQuarter::Open() {
    Close();
    m_status = 0;
    m_sweeps = 0;
    const std::int64_t w = Width();
    const std::int64_t h = Height();
    if (w == 0)
        return 1;
    const std::int64_t rowBytes = w * Bpp();
    if (rowBytes <= 0)
        return 0;
    std::int64_t n = std::min(Allowed() / rowBytes, h);
    // Two rows at least, so that the row before stays while the cache moves on; a one-row image needs one.
    const std::int64_t least = std::min<std::int64_t>(2, h);
    if (n < least || n == 0)
        return 0;
    m_rows.assign(std::size_t(n), nullptr);
    m_blocks = std::make_unique<CRowBlocks>(n, std::size_t(rowBytes), m_rows.data());
    n = m_blocks->Allocate();
    if (n < least || n == 0) {
        Close();
        return 0;
    }
    m_count = n;
    m_rows.resize(std::size_t(n));
    m_first = -n - 1;
    return 1;
}

void CRotatedRowsQuarter::Close() {
    m_blocks.reset();
    m_rows.clear();
    m_count = 0;
}

bool CRotatedRowsQuarter::Notify(std::int64_t i, std::int64_t width) {
    if (m_progress == nullptr)
        return true;
    const std::int64_t sweep = m_first / std::max<std::int64_t>(1, m_count - 1);
    PRGAMOUNT amount;
    amount.amount = ((sweep * m_step + (i * m_step) / width) * width) >> 8;
    amount.phase = 1;
    return m_progress->MemberNotify(this, CProgress::idDone, amount) != 0;
}

bool CRotatedRowsQuarter::Sweep(int a, std::int64_t keep, std::int64_t m) {
    const CRect c = Crop();
    const std::int64_t w = Width();
    const int bpp = Bpp();
    const bool turn90 = GetRotation() == 90;
    // 90: slot keep + s takes column L + a + s, source row T + i lands at pixel W - 1 - i.
    // 270: it takes column R - 1 - a - s, and source row T + i lands at pixel i.
    const std::int64_t col0 = turn90 ? std::int64_t(c.left) + a : std::int64_t(c.right) - 1 - a;
    const std::int64_t dir = turn90 ? 1 : -1;
    BYTE* const* slots = m_rows.data() + keep;
    const std::int64_t slotCount = m - keep;
    ++m_sweeps;

    const BYTE* src[kRowBlock];
    for (std::int64_t i0 = 0; i0 < w; i0 += kRowBlock) {
        const int rows = int(std::min<std::int64_t>(kRowBlock, w - i0));
        for (int j = 0; j < rows; ++j) {
            if (!Notify(i0 + j, w))
                return false;
            src[j] = SourceRow(int(c.top + i0 + j));
            if (src[j] == nullptr) {
                m_status = 1;
                return false;
            }
        }
        const std::int64_t pos0 = turn90 ? w - 1 - i0 : i0;
        const std::int64_t posDir = turn90 ? -1 : 1;
        switch (bpp) {
        case 1: Scatter<1>(src, rows, slots, slotCount, col0, dir, pos0, posDir, bpp); break;
        case 3: Scatter<3>(src, rows, slots, slotCount, col0, dir, pos0, posDir, bpp); break;
        case 4: Scatter<4>(src, rows, slots, slotCount, col0, dir, pos0, posDir, bpp); break;
        default: Scatter<0>(src, rows, slots, slotCount, col0, dir, pos0, posDir, bpp); break;
        }
    }
    return true;
}

BYTE* CRotatedRowsQuarter::GetRow(int a) {
    const std::int64_t n = m_count;
    const std::int64_t h = Height();
    if (n == 0 || a < 0 || a >= h)
        return nullptr;
    if (m_first <= a && a < m_first + n)
        return m_rows[std::size_t(a - m_first)];
    // Moving on by one keeps the row before in slot 0.
    std::int64_t keep = 0;
    if (a == m_first + n) {
        keep = 1;
        std::swap(m_rows[0], m_rows[std::size_t(n - 1)]);
    }
    m_first = a - keep;
    const std::int64_t m = keep + std::min(n - keep, h - a);
    if (!Sweep(a, keep, m)) {
        m_first = -n - 1;  // the cache holds no whole rows now
        return nullptr;
    }
    return m_rows[std::size_t(keep)];
}

void CRotatedRowsQuarter::SetProgress(CProgress* progress, int flag) {
    m_progress = progress;
    const std::int64_t w = Width();
    const std::int64_t h = Height();
    if (w == 0 || flag != 0 || progress == nullptr)
        return;
    const std::int64_t rowBytes = w * Bpp();
    std::int64_t d = 0;
    if (m_budget != nullptr && rowBytes > 0)
        d = std::min(std::max<std::int64_t>(0, m_budget->GetShare(this)) / rowBytes, h);
    m_step = 2 * h;
    const std::int64_t total = d > 0 ? ((h % d != 0 ? 1 : 0) + h / d) * w * m_step : w * m_step;
    PRGAMOUNT amount;
    amount.amount = total / 256;
    amount.phase = 1;
    progress->MemberNotify(this, CProgress::idTotal, amount);
}

void CRotatedRowsQuarter::SetMemoryBudget(CMemoryBudget* budget, const void* owner) {
    m_budget = budget;
    if (budget == nullptr)
        return;
    const std::int64_t bpp = Bpp();
    budget->Register(this, owner, 2 * Height() * bpp, Width() * Height() * bpp);
}

int CRotatedRows180::Open() {
    const CRect c = Crop();
    const std::size_t bytes = std::size_t(std::max(0, c.right - c.left)) * std::size_t(std::max(0, Bpp()));
    m_a.assign(bytes, 0);
    m_b.assign(bytes, 0);
    m_current = m_a.data();
    m_spare = m_b.data();
    m_last = -1;
    return 1;
}

void CRotatedRows180::Close() {
    m_a = {};
    m_b = {};
    m_current = m_spare = nullptr;
    m_last = -1;
}

BYTE* CRotatedRows180::GetRow(int a) {
    const CRect c = Crop();
    if (m_current == nullptr || a < 0 || a >= c.bottom - c.top)
        return nullptr;
    if (a == m_last)
        return m_current;
    if (a == m_last + 1)
        std::swap(m_current, m_spare);
    const BYTE* src = SourceRow(c.bottom - 1 - a);
    if (src == nullptr) {
        m_status = 1;
        m_last = -1;
        return nullptr;
    }
    const int bpp = Bpp();
    const int w = c.right - c.left;
    const BYTE* p = src + std::size_t(c.right - 1) * bpp;
    BYTE* q = m_current;
    for (int x = 0; x < w; ++x, p -= bpp, q += bpp)
        std::memcpy(q, p, std::size_t(bpp));
    m_last = a;
    return m_current;
}

void CRotatedRows180::SetMemoryBudget(CMemoryBudget* budget, const void* owner) {
    m_budget = budget;
    if (budget == nullptr)
        return;
    const CRect c = Crop();
    budget->Register(this, owner, 2 * std::int64_t(std::max(0, c.right - c.left)) * Bpp(), 0);
}
