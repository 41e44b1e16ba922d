// Writes the pictures of huel7's language bundle: for each profile kind of the start window (a
// printer, a monitor, a scanner) the button picture on a round tile (<kind>_u.bmp), the same on the
// highlighted tile (<kind>_s.bmp) and the one-bit mask of the tile (<kind>_m.bmp, white where the
// picture shows); the hand cursor over the buttons (hand.cur); and the splash picture (splash.bmp).
// Usage: make_huel7_images <folder>
#include <cmath>
#include <functional>
#include <string>

#include "tools/common/bitmap_files.h"
#include "tools/huel7_images/canvas.h"

namespace {

using namespace canvas;

constexpr int kTile = 96;
constexpr double kCentre = kTile / 2.0, kRadius = 46;

const Rgb kWhite{255, 255, 255}, kPaperEdge{170, 176, 184};

Box Around(double l, double t, double r, double b) {
    return {int(std::floor(l)) - 1, int(std::floor(t)) - 1, int(std::ceil(r)) + 1, int(std::ceil(b)) + 1};
}

void FillRect(Canvas& c, double l, double t, double r, double b, double radius, Rgb colour) {
    c.Fill(RoundRect(l, t, r, b, radius), colour, Around(l, t, r, b));
}

// A light vertical gradient from top to bottom.
Paint Vertical(Rgb top, Rgb bottom, double y0, double y1) {
    return [=](double, double y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

// The round tile behind a picture: light grey, or warm yellow when highlighted.
void Tile(Canvas& c, bool highlighted) {
    const Rgb ring = highlighted ? Rgb{196, 132, 24} : Rgb{140, 150, 162};
    const Rgb inner = highlighted ? Rgb{255, 240, 170} : Rgb{252, 252, 252};
    const Rgb outer = highlighted ? Rgb{250, 196, 70} : Rgb{218, 222, 228};
    c.Fill(Circle(kCentre, kCentre, kRadius), ring);
    c.Fill(Circle(kCentre, kCentre, kRadius - 2),
           [=](double x, double y) {
               const double d = std::hypot(x - kCentre, y - kCentre - 10) / kRadius;
               return Mix(inner, outer, std::clamp(d, 0.0, 1.0));
           },
           c.Whole());
}

void Printer(Canvas& c) {
    // The paper in the feed behind the body.
    c.Fill(Polygon({{29, 13}, {67, 13}, {71, 40}, {25, 40}}), kPaperEdge, Around(24, 12, 72, 41));
    c.Fill(Polygon({{30.5, 14.5}, {65.5, 14.5}, {69.5, 40}, {26.5, 40}}), kWhite, Around(24, 12, 72, 41));
    // The body, its lighter lid and the output slot.
    c.Fill(RoundRect(13, 36, 83, 66, 6), Vertical({96, 104, 114}, {52, 57, 64}, 36, 66), Around(13, 36, 83, 66));
    FillRect(c, 15, 38, 81, 44, 4, {128, 136, 146});
    FillRect(c, 21, 56, 75, 60, 1, {24, 26, 30});
    c.Fill(Circle(74, 49, 2.6), Rgb{80, 220, 110}, Around(70, 45, 78, 53));
    // The printed sheet coming out, with two rows of ink patches.
    FillRect(c, 23, 58, 73, 84, 0.5, kPaperEdge);
    FillRect(c, 24, 58, 72, 83, 0.5, kWhite);
    const Rgb patches[2][4] = {{{0, 166, 232}, {228, 0, 128}, {255, 226, 0}, {34, 34, 38}},
                               {{230, 40, 40}, {40, 170, 70}, {40, 70, 190}, {150, 150, 150}}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            const double l = 29 + col * 10, t = 63 + row * 9;
            FillRect(c, l, t, l + 8, t + 7, 0.8, patches[row][col]);
        }
}

void Monitor(Canvas& c) {
    // The stand, then the frame and a screen full of colours: the hues across, darker downwards.
    c.Fill(Polygon({{42, 62}, {54, 62}, {58, 75}, {38, 75}}), Vertical({110, 116, 124}, {80, 86, 94}, 62, 75),
           Around(38, 62, 58, 75));
    FillRect(c, 28, 73, 68, 79, 3, {64, 70, 78});
    FillRect(c, 14, 18, 82, 65, 6, {42, 46, 52});
    c.Fill(RoundRect(19, 23, 77, 60, 1.5),
           [](double x, double y) {
               const Rgb hue = Hue((x - 19) / 58 * 0.85);
               const double down = std::clamp((y - 23) / 37, 0.0, 1.0);
               return down < 0.4 ? Mix(kWhite, hue, down / 0.4) : Mix(hue, Rgb{0, 0, 0}, (down - 0.4) / 0.9);
           },
           Around(19, 23, 77, 60));
    c.Fill(Circle(48, 62.5, 1.2), Rgb{120, 200, 255}, Around(46, 60, 50, 65));
}

void Scanner(Canvas& c) {
    // The lid, opened upwards, its white pad facing the viewer.
    c.Fill(Polygon({{18, 50}, {78, 50}, {74, 14}, {22, 14}}), Rgb{120, 128, 138}, Around(18, 14, 78, 50));
    c.Fill(Polygon({{22, 47}, {74, 47}, {71, 18}, {25, 18}}), Rgb{246, 247, 249}, Around(22, 18, 74, 47));
    // A small colour chart held on the pad.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            const double l = 31 + col * 7, t = 24 + row * 7;
            const Rgb hue = Hue(col / 5.0 + row * 0.07);
            FillRect(c, l, t, l + 5.5, t + 5.5, 0.6, Mix(hue, row == 2 ? Rgb{60, 60, 60} : kWhite, row * 0.3));
        }
    // The body: the glass on top in perspective, the front below it.
    c.Fill(Polygon({{16, 50}, {80, 50}, {85, 63}, {11, 63}}), Rgb{150, 158, 168}, Around(11, 50, 85, 63));
    c.Fill(Polygon({{20, 52}, {76, 52}, {79, 61}, {17, 61}}), Vertical({150, 196, 226}, {96, 146, 190}, 52, 61),
           Around(17, 52, 79, 61));
    // The scanning light across the glass.
    c.Fill(Polygon({{50, 52}, {54, 52}, {58, 61}, {54, 61}}), Rgb{220, 255, 250}, Around(50, 52, 58, 61));
    FillRect(c, 11, 62, 85, 75, 3, {72, 78, 88});
    FillRect(c, 17, 67, 42, 70, 1.5, {48, 52, 60});
    c.Fill(Circle(78, 68.5, 2.2), Rgb{80, 220, 110}, Around(75, 65, 81, 72));
}

std::string Picture(const std::function<void(Canvas&)>& draw, bool highlighted) {
    Canvas c(kTile, kTile, {236, 236, 236});
    Tile(c, highlighted);
    draw(c);
    return c.Bmp();
}

// White where a pixel's centre lies on the tile, so the tile's smooth edge stays inside the mask.
std::string TileMask() {
    using namespace bitmap_files;
    return Bmp(kTile, kTile, 1, BlackWhite(), Bits(kTile, kTile, [](int x, int y) {
                   return std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre) <= kRadius + 0.5;
               }));
}

// A hand with the index finger up, its tip the hot spot.
int HandShape(int x, int y) {
    const auto inHand = [](int x, int y) {
        if (x < 0 || y < 0 || x > 31 || y > 31) return false;
        const bool finger = x >= 9 && x <= 13 && y >= 1 && y <= 16 && !(y == 1 && (x == 9 || x == 13));
        const bool knuckles = y >= 9 && y <= 15 && x >= 14 && x <= 25 && !(y == 9 && (x == 17 || x == 21 || x == 25));
        const bool palm = x >= 9 && x <= 25 && y >= 14 && y <= 26 && !(y == 26 && (x == 9 || x == 25));
        const bool thumb = Line(4.5, 13.5, 10.5, 20.5, 4.6)(x + 0.5, y + 0.5);
        const bool wrist = x >= 11 && x <= 23 && y >= 26 && y <= 30;
        return finger || knuckles || palm || thumb || wrist;
    };
    if (!inHand(x, y)) return 0;
    const bool edge = !inHand(x - 1, y) || !inHand(x + 1, y) || !inHand(x, y - 1) || !inHand(x, y + 1);
    // The lines between the fingers.
    const bool parting = (x == 17 || x == 21) && y >= 10 && y <= 14;
    return edge || parting ? 1 : 2;
}

// The splash: a colour wheel with a gamut triangle, a measuring chart and a spectral curve on a
// dark blue-green field.
std::string Splash() {
    const int width = 480, height = 300;
    Canvas c(width, height, {0, 0, 0});
    c.Fill([](double, double) { return true; }, Vertical({18, 52, 70}, {6, 20, 32}, 0, height), c.Whole());

    const double wx = 140, wy = 150, wr = 104;
    c.Fill(Circle(wx, wy, wr + 3), Rgb{210, 226, 232}, Around(wx - wr - 4, wy - wr - 4, wx + wr + 4, wy + wr + 4));
    c.Fill(Circle(wx, wy, wr),
           [=](double x, double y) {
               const double pi = std::acos(-1.0);
               const double angle = std::atan2(wy - y, x - wx) / (2 * pi);
               return Mix(kWhite, Hue(angle), std::clamp(std::hypot(x - wx, y - wy) / wr, 0.0, 1.0));
           },
           Around(wx - wr, wy - wr, wx + wr, wy + wr));
    // The triangle of three primaries at 0, 1/3 and 2/3 of the circle.
    double corner[3][2];
    for (int i = 0; i < 3; ++i) {
        const double a = i * 2 * std::acos(-1.0) / 3;
        corner[i][0] = wx + 0.8 * wr * std::cos(a);
        corner[i][1] = wy - 0.8 * wr * std::sin(a);
    }
    for (int i = 0; i < 3; ++i) {
        const double* a = corner[i];
        const double* b = corner[(i + 1) % 3];
        c.Fill(Line(a[0], a[1], b[0], b[1], 3), Rgb{30, 34, 40}, c.Whole());
    }
    for (const auto& p : corner) c.Fill(Circle(p[0], p[1], 5), Rgb{30, 34, 40}, Around(p[0] - 6, p[1] - 6, p[0] + 6, p[1] + 6));

    // The chart: a grey row, then rows of hues from light to dark.
    const double cl = 282, ct = 40, step = 30;
    FillRect(c, cl - 8, ct - 8, cl + 6 * step + 2, ct + 5 * step + 2, 3, {236, 238, 240});
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            Rgb colour = Mix(kWhite, Rgb{0, 0, 0}, col / 5.0);
            if (row > 0) {
                const Rgb hue = Hue(col / 6.0 + row * 0.04);
                colour = row < 3 ? Mix(kWhite, hue, row / 2.5) : Mix(hue, Rgb{0, 0, 0}, (row - 2) / 3.5);
            }
            const double l = cl + col * step, t = ct + row * step;
            FillRect(c, l, t, l + step - 6, t + step - 6, 1.5, colour);
        }

    // A reflectance curve over the visible spectrum, the area below it in the spectrum's colours.
    const double sl = 274, sr = 462, base = 280, top = 214;
    const auto curve = [=](double x) {
        const double t = (x - sl) / (sr - sl);
        const double v = 0.25 + 0.55 * std::exp(-std::pow((t - 0.3) / 0.16, 2)) + 0.35 * std::exp(-std::pow((t - 0.85) / 0.12, 2));
        return base - (base - top) * std::min(v, 1.0);
    };
    c.Fill([=](double x, double y) { return x >= sl && x <= sr && y <= base && y >= curve(x); },
           [=](double x, double) { return Mix(Hue(0.78 * (1 - (x - sl) / (sr - sl))), Rgb{18, 40, 56}, 0.35); },
           Around(sl, top, sr, base));
    for (double x = sl; x < sr; x += 2) c.Fill(Line(x, curve(x), x + 2, curve(x + 2), 2.5), kWhite, Around(x - 2, top - 2, x + 4, base));
    c.Fill(Line(sl, base + 1, sr, base + 1, 1.5), Rgb{160, 180, 190}, Around(sl - 1, base - 1, sr + 1, base + 3));
    return c.Bmp();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = std::string(argv[1]) + "/";
    const struct {
        const char* name;
        void (*draw)(Canvas&);
    } kinds[] = {{"printer", Printer}, {"monitor", Monitor}, {"scanner", Scanner}};
    bool ok = true;
    for (const auto& kind : kinds) {
        const std::string base = folder + kind.name;
        ok = ok && bitmap_files::Write(base + "_u.bmp", Picture(kind.draw, false)) &&
             bitmap_files::Write(base + "_s.bmp", Picture(kind.draw, true)) &&
             bitmap_files::Write(base + "_m.bmp", TileMask());
    }
    ok = ok && bitmap_files::Write(folder + "hand.cur", bitmap_files::Cursor(HandShape, 11, 1)) &&
         bitmap_files::Write(folder + "splash.bmp", Splash());
    return ok ? 0 : 1;
}
