// Ratios and period tables of the resampler.
#include "engine/scale_tables.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t Round(double x) { return std::int64_t(x + 0.5); }

// One term starts as a power of two, so removing the shared twos leaves no common factor, which
// the period tables rely on.
void HalveWhileEven(std::uint32_t& a, std::uint32_t& b) {
    while (a != 0 && b != 0 && a % 2 == 0 && b % 2 == 0) {
        a /= 2;
        b /= 2;
    }
}

}  // namespace

int NormalizeScaleMethod(int method) {
    return method >= SCALE_NEAREST && method <= SCALE_DOUBLING ? method : SCALE_AREA_LINEAR;
}

int Log2(std::uint32_t value) {
    int n = -1;
    while (value != 0) {
        value >>= 1;
        ++n;
    }
    return n;
}

ScaleRatio MakeScaleRatio(std::int64_t in, std::int64_t out, int method) {
    ScaleRatio r;
    if (in <= 0 || out <= 0)
        return r;
    method = NormalizeScaleMethod(method);
    if (out > in && method == SCALE_POINT_LINEAR) {
        // At least 1: beyond 65536 times a zero step would never leave the first pixel.
        const std::int64_t c = std::max<std::int64_t>(1, (in * 32768 + out / 2) / out);
        // c is the rounded source step in units of 1 / 32768 pixel: 100 to 200 pixels gives 16384,
        // reduced to 2 / 1 with shift 1.
        r.p = 32768;
        r.q = std::uint32_t(c);
        HalveWhileEven(r.p, r.q);
        r.kind = ScaleKind::PointLinear;
        r.shift = Log2(r.p);
        return r;
    }
    if (out > in && method == SCALE_DOUBLING) {
        int k = 0;
        // k becomes the largest number of doublings that does not pass out. For 100 to 500 it is
        // 2; the residual 500 / 400 gives e / f = 5 / 4 and p / q = 20 / 4.
        while (in << (k + 1) <= out)
            ++k;
        std::uint32_t e = std::uint32_t(Round(double(out) / double(in << k) * 4096));
        std::uint32_t f = 4096;
        HalveWhileEven(e, f);
        r.kind = ScaleKind::Doubling;
        r.k = k;
        r.e = e;
        r.f = f;
        r.p = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(e) << k, UINT32_MAX));
        r.q = f;
        r.shift = Log2(f);
        return r;
    }
    std::int64_t d = Round(double(out) / double(in) * 1024);
    std::uint32_t q = 1024;
    // Gives up fraction bits to keep p below 16384 until q is 1. d is taken afresh from the sizes,
    // so rounding does not accumulate: 20480 / 1024 becomes 10240 / 512, then 20 / 1.
    while (d >= 16384 && q != 1) {
        q /= 2;
        d = Round(double(q) / double(in) * double(out));
    }
    // A reduction beyond 1 / 2048 would round to no output at all.
    std::uint32_t p = std::uint32_t(std::max<std::int64_t>(1, std::min<std::int64_t>(d, UINT32_MAX)));
    HalveWhileEven(p, q);
    r.p = p;
    r.q = q;
    r.shift = Log2(q);
    // The kind follows the rounded fraction, not the sizes: with the area-linear method, 10000 to
    // 10001 pixels gives 1024 / 1024 and copies.
    if (p == q)
        r.kind = ScaleKind::Copy;
    else if (p < q)
        r.kind = ScaleKind::Reduce;
    else
        r.kind = method == SCALE_NEAREST ? ScaleKind::Nearest : ScaleKind::AreaLinear;
    return r;
}

// Output pixel i takes source pixel n + 1 only when less than half of it lies in source pixel n.
NearestTable MakeNearestTable(std::uint32_t p, std::uint32_t q) {
    NearestTable t;
    t.index.assign(p, 0);
    std::uint64_t i = 0, n = 0;
    // e and f are the ends of output pixel i and source pixel n in units of 1 / p source pixel.
    // Without a common factor they first meet at the period's end. p must not be below q, so that
    // an output pixel crosses at most one boundary.
    for (std::uint64_t e, f; i < p && (e = std::uint64_t(q) * (i + 1)) != (f = std::uint64_t(p) * (n + 1)); ++i) {
        t.index[i] = std::uint32_t(n);
        if (e >= f) {
            // f + q - e is the part inside source pixel n, and a tie stays with n. For 3 / 2 the
            // indexes are 0, 0, 1.
            if (f + q - e < q / 2)
                t.index[i] = std::uint32_t(n + 1);
            ++n;
        }
    }
    if (i < p)
        t.index[i] = std::uint32_t(n);
    return t;
}

// w0: the part of output pixel i inside source pixel n, in units of 1 / q of an output pixel.
AreaLinearTable MakeAreaLinearTable(std::uint32_t p, std::uint32_t q) {
    AreaLinearTable t;
    t.index.assign(p, 0);
    t.count.assign(p, 1);
    t.w0.assign(p, q);
    t.w1.assign(p, 0);
    std::uint64_t i = 0, n = 0;
    for (std::uint64_t e, f; i < p && (e = std::uint64_t(q) * (i + 1)) != (f = std::uint64_t(p) * (n + 1)); ++i) {
        t.index[i] = std::uint32_t(n);
        if (f > e) {
            t.count[i] = 1;
            t.w0[i] = q;
        } else {
            t.count[i] = 2;
            t.w0[i] = std::uint32_t(q - e + f);
            ++n;
        }
    }
    if (i < p) {
        t.index[i] = std::uint32_t(n);
        t.count[i] = 1;
        t.w0[i] = q;
    }
    // The weights add up to q, the power of two that the ratio's shift divides by.
    for (std::uint32_t j = 0; j < p; ++j)
        t.w1[j] = q - t.w0[j];
    return t;
}

PointLinearTable MakePointLinearTable(std::uint32_t p, std::uint32_t q) {
    PointLinearTable t;
    t.index.resize(p);
    t.w.resize(p);
    for (std::uint32_t i = 0; i < p; ++i) {
        // Output pixel i samples source position i * q / p. The upper neighbour's share is p - w,
        // and it may belong to the next period: for 4 / 3, i = 3 gives index 2, weight 3 and
        // neighbour 3.
        const std::uint64_t c = std::uint64_t(i) * q;
        t.index[i] = std::uint32_t(c / p);
        t.w[i] = std::uint32_t(p - c % p);
    }
    return t;
}

// Output pixel i covers [i * q, (i + 1) * q) in units of 1 / p source pixel.
ReduceTable MakeReduceTable(std::uint32_t p, std::uint32_t q) {
    ReduceTable t;
    std::vector<std::uint32_t> whole(p, 0);
    t.first.assign(p, 0);
    t.w0.assign(p, 0);
    t.w1.assign(p, 0);
    t.count.assign(p, 0);
    std::uint64_t i = 0;
    std::uint64_t f = q;
    for (std::uint64_t n = 0;; ++n) {
        const std::uint64_t e = std::uint64_t(p) * (n + 1);
        if (e == f || i >= p)
            break;
        if (e < f) {
            ++whole[i];
        } else {
            ++i;
            if (i >= p)
                break;
            // Source pixel n straddles the boundary: e - f units of it open the next output pixel,
            // and the rest becomes the previous one's w1 below.
            t.w0[i] = std::uint32_t(e - f);
            t.first[i] = std::uint32_t(n);
            whole[i] = 0;
            f += q;
        }
    }
    // The loop stops at the shared end before counting the last source pixel.
    if (i < p)
        ++whole[i];
    t.maxCount = 2;
    for (std::uint32_t j = 0; j < p; ++j) {
        t.w1[j] = std::uint32_t(std::int64_t(q) - std::int64_t(whole[j]) * p - t.w0[j]);
        t.count[j] = whole[j] + 2;
        // A zero weight means that edge lies on a pixel boundary, so a whole pixel serves as the
        // edge and count drops by one. For 3 / 4 the pairs w0, w1 are 3, 1 then 2, 2 then 1, 3,
        // each adding up to q.
        if (t.w0[j] == 0) {
            t.w0[j] = p;
            --t.count[j];
        }
        if (t.w1[j] == 0) {
            t.w1[j] = p;
            --t.count[j];
        }
        t.maxCount = std::max(t.maxCount, t.count[j]);
    }
    return t;
}
