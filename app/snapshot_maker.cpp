/*
 * Box-averages an image's source rows down to a small RGB32 picture. MakePictureFromRows settles
 * the size from the cropped source, starts rendering on a clone, then for each picture row fetches
 * a few source rows, turns them into three bytes per pixel with SourceRowToRgb and adds them to
 * per-column sums, which it divides by the pixel counts. The averaging therefore needs to know
 * nothing of colour models. A failure at any step gives a null image, never a half-filled one.
 */
#include "app/snapshot_maker.h"

#include "engine/abst_img.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Source rows read per picture row at most.
constexpr int kRowsPerBand = 8;

// Light left by an ink amount: 0 leaves 255 (white), 255 leaves 0.
BYTE Ink(int amount) { return BYTE(255 - std::clamp(amount, 0, 255)); }

// Linear light 0..1 to an sRGB byte, through a table.
BYTE EncodeSrgb(double linear) {
    // Filled once, on the first call. It has 4097 entries rather than 4096 because linear 1.0 maps
    // to index 4096.
    static const std::array<BYTE, 4097> table = [] {
        std::array<BYTE, 4097> t{};
        for (int i = 0; i <= 4096; ++i) {
            const double v = i / 4096.0;
            // The sRGB curve, straight near black and a power above. Linear 0.5 is index 2048,
            // gives s of about 0.7354 and is stored as 188.
            const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            t[size_t(i)] = BYTE(std::lround(std::clamp(s, 0.0, 1.0) * 255));
        }
        return t;
    }();
    return table[size_t(std::lround(std::clamp(linear, 0.0, 1.0) * 4096))];
}

// Undoes the cube-root step of Lab. The cube and the straight line meet at t = 6/29, so there is
// no jump between them.
double LabInverse(double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); }

// 8-bit Lab (L 0..255 for 0..100, a and b offset by 128), D50, to sRGB.
void LabToRgb(const BYTE* p, BYTE* rgb) {
    // L byte 255 gives (100 + 16) / 116 = 1, hence y = 1. With a and b at 128, fx and fz equal fy,
    // which makes a neutral grey.
    const double fy = (p[0] * 100.0 / 255 + 16) / 116;
    const double fx = fy + (p[1] - 128) / 500.0, fz = fy - (p[2] - 128) / 200.0;
    const double x = 0.9642 * LabInverse(fx), y = LabInverse(fy), z = 0.8249 * LabInverse(fz);
    // XYZ (D50) to linear sRGB, Bradford-adapted.
    rgb[0] = EncodeSrgb(3.1339 * x - 1.6169 * y - 0.4906 * z);
    // Colours outside sRGB come out below 0 or above 1 here; EncodeSrgb clamps them.
    rgb[1] = EncodeSrgb(-0.9788 * x + 1.9161 * y + 0.0335 * z);
    rgb[2] = EncodeSrgb(0.0719 * x - 0.2290 * y + 1.4052 * z);
}

// Reads a clone of the image between BeginRender and EndRender.
class CRenderScope {
public:
    explicit CRenderScope(CAbstImg& image) : m_image(image), m_ok(image.BeginRender(nullptr, 0) != 0) {}
    // Runs on every way out of the scope, also when BeginRender returned 0.
    ~CRenderScope() { m_image.EndRender(); }
    CRenderScope(const CRenderScope&) = delete;
    CRenderScope& operator=(const CRenderScope&) = delete;
    bool IsOk() const { return m_ok; }

private:
    CAbstImg& m_image;
    bool m_ok;
};

}  // namespace

// Scales by the tighter side and rounds down: 4000 x 3000 in a 200 x 200 box compares 800000 with
// 600000, so the width decides and the result is 200 x 150. A side that would round to 0 becomes
// 1, as for 10000 x 10 in 100 x 100. The products are 64-bit because two large sides can overflow
// an int. An empty image or box gives 0 x 0, which callers must test for.
CSize FitPictureSize(int width, int height, CSize box) {
    if (width <= 0 || height <= 0 || box.cx <= 0 || box.cy <= 0) return CSize(0, 0);
    if (width <= box.cx && height <= box.cy) return CSize(width, height);
    // The side that hits the box first sets the scale.
    if (std::int64_t(width) * box.cy >= std::int64_t(height) * box.cx)
        return CSize(box.cx, std::max(1, int(std::int64_t(height) * box.cx / width)));
    return CSize(std::max(1, int(std::int64_t(width) * box.cy / height)), box.cy);
}

// The source advances by the channel count and rgb by 3, so rgb needs room for count * 3 bytes.
// CMYK with fewer than four channels and Lab with fewer than three break out of the switch into
// the grey loop at the end, which works with any channel count.
void SourceRowToRgb(int model, int channels, const BYTE* p, int count, BYTE* rgb) {
    const int c = std::max(channels, 1);
    switch (model) {
    case IMG_MODEL_RGB:
        for (int i = 0; i < count; ++i, p += c, rgb += 3) {
            rgb[0] = p[0];
            // With one or two channels the first one is used for all three colours.
            rgb[1] = c >= 3 ? p[1] : p[0];
            rgb[2] = c >= 3 ? p[2] : p[0];
        }
        return;
    case IMG_MODEL_CMYK:
        if (c < 4) break;
        for (int i = 0; i < count; ++i, p += c, rgb += 3) {
            // Black dims what the colour ink leaves: cyan 55 and black 155 give red 200 * 100 /
            // 255 = 78.
            const int white = 255 - p[3];
            rgb[0] = BYTE((255 - p[0]) * white / 255);
            rgb[1] = BYTE((255 - p[1]) * white / 255);
            rgb[2] = BYTE((255 - p[2]) * white / 255);
        }
        return;
    case IMG_MODEL_BLACK:
    case IMG_MODEL_CYAN:
    case IMG_MODEL_MAGENTA:
    case IMG_MODEL_YELLOW:
        for (int i = 0; i < count; ++i, p += c, rgb += 3) {
            const BYTE left = Ink(p[0]);
            // A single ink darkens only the colour it absorbs: cyan lowers red, magenta green,
            // yellow blue, and black all three.
            rgb[0] = model == IMG_MODEL_BLACK || model == IMG_MODEL_CYAN ? left : 255;
            rgb[1] = model == IMG_MODEL_BLACK || model == IMG_MODEL_MAGENTA ? left : 255;
            rgb[2] = model == IMG_MODEL_BLACK || model == IMG_MODEL_YELLOW ? left : 255;
        }
        return;
    case IMG_MODEL_LAB:
        if (c < 3) break;
        for (int i = 0; i < count; ++i, p += c, rgb += 3) LabToRgb(p, rgb);
        return;
    default: break;
    }
    // Other models (n inks): the heaviest ink as grey.
    for (int i = 0; i < count; ++i, p += c, rgb += 3) {
        const BYTE grey = Ink(*std::max_element(p, p + c));
        rgb[0] = rgb[1] = rgb[2] = grey;
    }
}

QImage MakePictureFromRows(const CAbstImg& image, CSize box) {
    if (image.GetSourceRowChannels() <= 0) return QImage();
    std::unique_ptr<CAbstImg> clone = image.Clone();
    if (!clone) return QImage();
    // The clone reports to nobody and counts against no budget of the original's.
    clone->SetProgress(nullptr, 1);
    clone->SetMemoryBudget(nullptr, nullptr);
    CSize cropped;
    clone->GetCroppedSize(&cropped);
    const CSize size = FitPictureSize(cropped.cx, cropped.cy, box);
    if (size.cx <= 0) return QImage();
    // Declared after clone so that it is destroyed first; EndRender must run while the clone still
    // exists.
    CRenderScope render(*clone);
    // Asked again now that rendering has begun; this count, not the earlier one, sets the step
    // through the rows.
    const int channels = clone->GetSourceRowChannels();
    if (!render.IsOk() || channels <= 0) return QImage();

    const int model = clone->GetColorModel();
    const int dw = size.cx, dh = size.cy, sh = cropped.cy;
    QImage picture(dw, dh, QImage::Format_RGB32);
    if (picture.isNull()) return QImage();
    std::vector<BYTE> rgb;
    std::vector<std::uint64_t> sums(static_cast<size_t>(dw) * 3);
    std::vector<std::uint32_t> counts(static_cast<size_t>(dw));
    for (int dy = 0; dy < dh; ++dy) {
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(counts.begin(), counts.end(), 0);
        // Consecutive bands share the source rows without gap or overlap: 10 rows for 4 picture
        // rows start at 0, 2, 5 and 7.
        const int y0 = int(std::int64_t(dy) * sh / dh);
        const int band = std::max(1, int(std::int64_t(dy + 1) * sh / dh) - y0);
        const int samples = std::min(band, kRowsPerBand);
        for (int k = 0; k < samples; ++k) {
            int width = 0;
            // Spreads the samples over the band: 20 rows with 8 samples read offsets 0, 2, 5, 7,
            // 10, 12, 15 and 17. A band of 8 rows or fewer is read whole.
            const BYTE* row = clone->GetSourceRow(y0 + k * band / samples, &width);
            if (!row || width <= 0) return QImage();
            rgb.resize(size_t(width) * 3);
            SourceRowToRgb(model, channels, row, width, rgb.data());
            for (int dx = 0; dx < dw; ++dx) {
                const int x0 = int(std::int64_t(dx) * width / dw);
                // At least one source pixel per column, even if the row is narrower than the
                // picture; neighbouring columns then share a pixel. Columns are laid out from the
                // width this row reported, not from the cropped size.
                const int x1 = std::max(x0 + 1, int(std::int64_t(dx + 1) * width / dw));
                std::uint64_t* sum = &sums[size_t(dx) * 3];
                for (int x = x0; x < x1 && x < width; ++x) {
                    sum[0] += rgb[size_t(x) * 3];
                    sum[1] += rgb[size_t(x) * 3 + 1];
                    sum[2] += rgb[size_t(x) * 3 + 2];
                    ++counts[size_t(dx)];
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(dy));
        for (int dx = 0; dx < dw; ++dx) {
            const std::uint64_t n = std::max<std::uint32_t>(counts[size_t(dx)], 1);
            const std::uint64_t* sum = &sums[size_t(dx) * 3];
            // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
            out[dx] = qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n));
        }
    }
    return picture;
}
