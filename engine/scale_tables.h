// The resampler's arithmetic for one direction: the ratio out / in as a fraction P / Q of which one
// term is a power of two, and the tables of one period (P output pixels over Q source pixels) for each
// kind of resampling. Output pixel p uses the entry p mod P, shifted by Q * (p div P) source pixels.
#pragma once

#include <cstdint>
#include <vector>

// Interpolation methods (IniIntMethod). Reduction always averages areas; equal sizes copy.
enum : int {
    SCALE_NEAREST = 0,
    SCALE_AREA_LINEAR = 1,
    SCALE_POINT_LINEAR = 2,
    SCALE_DOUBLING = 3,
};

// A method the resampler knows; anything else is area-linear.
int NormalizeScaleMethod(int method);

enum class ScaleKind { None, Copy, Nearest, AreaLinear, PointLinear, Doubling, Reduce };

struct ScaleRatio {
    ScaleKind kind = ScaleKind::None;
    // 32-bit: with the doubling method P = e * 2^k goes past 16 bits.
    std::uint32_t p = 1, q = 1;
    int shift = 0;  // log2 of the power of two that divides every weighted sum
    // Doubling: 2^k and the residual fraction e / f that the area-linear step applies.
    int k = 0;
    std::uint32_t e = 1, f = 1;
};

// in, out: pixels of the direction; both 0 or more.
ScaleRatio MakeScaleRatio(std::int64_t in, std::int64_t out, int method);

// Integer log2; -1 for 0.
int Log2(std::uint32_t value);

struct NearestTable {
    std::vector<std::uint32_t> index;
};
struct AreaLinearTable {
    std::vector<std::uint32_t> index, count, w0, w1;
};
struct PointLinearTable {
    std::vector<std::uint32_t> index, w;  // w: weight of the lower source pixel
};
struct ReduceTable {
    std::vector<std::uint32_t> first, count, w0, w1;
    std::uint32_t maxCount = 2;  // source rows one output row needs at most
};

// p outputs over q sources; p and q without common factor.
NearestTable MakeNearestTable(std::uint32_t p, std::uint32_t q);
AreaLinearTable MakeAreaLinearTable(std::uint32_t p, std::uint32_t q);
PointLinearTable MakePointLinearTable(std::uint32_t p, std::uint32_t q);
ReduceTable MakeReduceTable(std::uint32_t p, std::uint32_t q);
