/*
 * Checks row, band and display conversion of the colour transform against fixed values, links
 * built by hand, lcms2 and the transform's own results from short calls. A case makes a source and
 * a target profile, with or without files, and these decide whether a colour link or a built-in
 * routine carries the pixels. Where untouched or overrun bytes matter, the output buffer starts
 * out filled with a marker value. The generated profile files lie in one folder shared by the
 * suite, and the profile objects outlive the transforms made from their raw pointers.
 */
#include "colormgmt/color_transform.h"

#include "colormgmt/app_settings.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/perf_test_level.h"
#include "colormgmt/printer_profile.h"
#include "colormgmt/rgb_profile.h"
#include "platform/color/mdl_color_link.h"
#include "platform/image/color_adapt.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Source and target kinds of the cases: profiles without files use the built-in routines.
enum class Src { Rgb, Cmyk, Lab, NColor };
// None means that no printer profile is passed, which gives Lab rows unless links are switched
// off. SixColor is a printer profile whose signature is changed to six colours.
enum class Dst { None, Rgb, Cmyk, SixColor };

class ColorTransformTest : public ::testing::Test {
protected:
    // The files are generated once for the suite, and the tests load them by name through File.
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        WriteSrgbProfile(dir->file("srgb.icc"));
        WriteCmykPrinterProfile(dir->file("printer.icc"));
    }
    // The folder goes while the suite is being torn down, not later during the destruction of
    // static objects.
    static void TearDownTestSuite() { dir.reset(); }

    static std::string File(const char* name) { return dir->file(name); }

    static std::unique_ptr<CImageProfile> Source(Src kind, int channels, const std::string& path = "") {
        auto p = std::make_unique<CImageProfile>();
        switch (kind) {
        case Src::Rgb: p->SetRgb(channels); break;
        case Src::Cmyk: p->SetCmyk(channels); break;
        case Src::Lab: p->SetLab(channels); break;
        case Src::NColor: p->SetMultiChannel(channels); break;
        }
        if (!path.empty()) {
            // EXPECT is used because gtest's ASSERT macros return without a value and so do not
            // compile in a function that returns a profile.
            EXPECT_TRUE(p->LoadIccFile(path.c_str())) << path;
        }
        return p;
    }

    static std::unique_ptr<CProfileBase> Target(Dst kind, int inks = 4, const std::string& path = "") {
        switch (kind) {
        case Dst::None: return nullptr;
        case Dst::Rgb: return std::make_unique<CRgbProfile>();
        case Dst::Cmyk: {
            auto p = std::make_unique<CPrinterProfile>(inks);
            if (!path.empty()) {
                EXPECT_TRUE(p->LoadIccFile(path.c_str())) << path;
            }
            return p;
        }
        case Dst::SixColor: {
            auto p = std::make_unique<CPrinterProfile>(inks);
            p->SetSignature(SIG_6CLR);
            // inks is the total number of channels, so 7 inks mean six colours and one extra.
            // Callers must pass at least 6, or the count of extras goes negative.
            p->SetExtraChannels(inks - 6);
            return p;
        }
        }
        return nullptr;
    }

    // The pixel repeated count times (more than one work chunk).
    static Bytes Row(const Bytes& pixel, int count) {
        Bytes row;
        for (int i = 0; i < count; ++i)
            row.insert(row.end(), pixel.begin(), pixel.end());
        return row;
    }

    // The transform's own channel count sets the buffer size, and the fill value survives in bytes
    // the conversion does not write.
    static Bytes Run(CColorTransform& t, const Bytes& pixel, int count, BYTE fill = 0xEE) {
        const Bytes in = Row(pixel, count);
        Bytes out(std::size_t(count) * std::size_t(t.GetOutputChannelCount()), fill);
        t.TransformRow(in.data(), out.data(), count);
        return out;
    }

    // The expected bytes repeat over the whole row, so one pixel, or a single value such as 0xEE,
    // can stand for any length. The list must not be empty, because its size is the divisor.
    static void ExpectEveryPixel(const Bytes& row, const Bytes& expected, int tolerance = 0) {
        ASSERT_EQ(row.size() % expected.size(), 0u);
        for (std::size_t i = 0; i < row.size(); ++i)
            ASSERT_LE(std::abs(int(row[i]) - int(expected[i % expected.size()])), tolerance)
                << "byte " << i % expected.size() << " of pixel " << i / expected.size();
    }

    // A member and not static, so every test gets a configuration folder of its own while the
    // profile files are shared.
    ScopedConfigHome home;
    static inline std::unique_ptr<TempDir> dir;
};

// The Lab expectations come from the settings' own row functions, because the transform has to
// give the same bytes as these when it has no link. The other expectations are written out by
// hand.
TEST_F(ColorTransformTest, BuiltInRoutineOfEverySourceAndTarget) {
    const CAppSettings& settings = GetAppSettings();
    Bytes labRgb(3), labCmyk(4);
    const Bytes lab = {200, 100, 160};
    settings.LabToRgbRow(lab.data(), labRgb.data(), 1);
    settings.LabToCmykRow(lab.data(), labCmyk.data(), 1);

    struct Case {
        const char* name;
        Src src;
        int channels;
        Bytes pixel;
        Dst dst;
        Bytes expected;  // 0xEE: left untouched
    };
    const Case cases[] = {
        {"rgb to rgb", Src::Rgb, 3, {10, 20, 30}, Dst::Rgb, {10, 20, 30}},
        {"rgb to cmyk", Src::Rgb, 3, {255, 128, 0}, Dst::Cmyk, {0, 127, 255, 0}},
        {"rgb to 6 colours", Src::Rgb, 3, {255, 128, 0}, Dst::SixColor, {0, 127, 255, 0, 0, 0}},
        {"cmyk to rgb", Src::Cmyk, 4, {128, 0, 0, 128}, Dst::Rgb, {63, 127, 127}},
        {"cmyk to cmyk", Src::Cmyk, 4, {1, 2, 3, 4}, Dst::Cmyk, {1, 2, 3, 4}},
        {"cmyk to 6 colours", Src::Cmyk, 4, {1, 2, 3, 4}, Dst::SixColor, {1, 2, 3, 4, 0, 0}},
        {"lab to rgb", Src::Lab, 3, lab, Dst::Rgb, labRgb},
        {"lab to cmyk", Src::Lab, 3, lab, Dst::Cmyk, labCmyk},
        {"lab to 6 colours", Src::Lab, 3, lab, Dst::SixColor, {labCmyk[0], labCmyk[1], labCmyk[2], labCmyk[3], 0, 0}},
        {"5 colours to rgb", Src::NColor, 5, {128, 0, 0, 128, 77}, Dst::Rgb, {63, 127, 127}},
        {"5 colours to cmyk", Src::NColor, 5, {128, 0, 0, 128, 77}, Dst::Cmyk, {128, 0, 0, 128}},
        {"5 colours to 6 colours", Src::NColor, 5, {1, 2, 3, 4, 5}, Dst::SixColor, {1, 2, 3, 4, 5, 0xEE}},
        // Without printer profile every source comes out as Lab.
        {"rgb to lab", Src::Rgb, 3, {255, 255, 255}, Dst::None, {255, 128, 128}},
        {"cmyk to lab", Src::Cmyk, 4, {0, 0, 0, 0}, Dst::None, {255, 128, 128}},
        {"5 colours to lab", Src::NColor, 5, {0, 0, 0, 0, 99}, Dst::None, {255, 128, 128}},
        // A source narrower than CMYK reads no byte of the next pixel.
        {"2 colours to rgb", Src::NColor, 2, {128, 0}, Dst::Rgb, {127, 255, 255}},
    };
    // Data of five colours has its first four read as CMYK for RGB and CMYK targets. With six
    // target colours the five values are copied and the sixth byte stays 0xEE. Two colours count
    // as CMYK with the missing inks at 0, so {128, 0} gives 255 - 128 = 127 for red and 255 for
    // the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Source(c.src, c.channels);
        // The ink count matters to the two printer kinds only; Target ignores it for the others.
        auto target = Target(c.dst, c.dst == Dst::SixColor ? 6 : 4);
        CColorTransform t(source.get(), target.get(), nullptr, 0);
        EXPECT_FALSE(t.HasLink());
        ASSERT_EQ(t.GetOutputChannelCount(), int(c.expected.size()));
        // Lab output may be off by 1 from rounding, while the other routines must match exactly.
        // 2500 pixels also cover the seams between work chunks.
        ExpectEveryPixel(Run(t, c.pixel, 2500), c.expected, c.dst == Dst::None ? 1 : 0);
    }
}

TEST_F(ColorTransformTest, LabWithoutAnyProfileStaysLab) {
    auto source = Source(Src::Lab, 3);
    CColorTransform t(source.get(), nullptr, nullptr, 0);
    // Lab in and Lab out, so the pixel must come back as it went in, give or take rounding.
    EXPECT_EQ(t.GetOutFormat(), LINK_FORMAT_LAB);
    ExpectEveryPixel(Run(t, {200, 100, 160}, 10), {200, 100, 160}, 1);
}

TEST_F(ColorTransformTest, ExtraChannelsAreCarriedDroppedOrZeroed) {
    struct Case {
        const char* name;
        int sourceChannels;  // RGB plus extras
        int printerInks;     // CMYK plus extras
        Bytes pixel;
        Bytes expected;
    };
    const Case cases[] = {
        {"alpha to one extra ink", 4, 5, {255, 128, 0, 77}, {0, 127, 255, 0, 77}},
        {"alpha to plain cmyk", 4, 4, {255, 128, 0, 77}, {0, 127, 255, 0}},
        {"two extras to three", 5, 7, {255, 128, 0, 11, 22}, {0, 127, 255, 0, 11, 22, 0}},
        {"no extras to two", 3, 6, {255, 128, 0}, {0, 127, 255, 0, 0, 0}},
    };
    // Extras follow the colour channels in their order. Those the printer has no ink for are
    // dropped, and inks without a source are set to 0: 11 and 22 onto three extra inks become 11,
    // 22, 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Source(Src::Rgb, c.sourceChannels);
        auto printer = Target(Dst::Cmyk, c.printerInks);
        CColorTransform t(source.get(), printer.get(), nullptr, 0);
        ExpectEveryPixel(Run(t, c.pixel, 2500), c.expected);
    }
}

TEST_F(ColorTransformTest, ExtraChannelsBesideALink) {
    auto source = Source(Src::Rgb, 4, File("srgb.icc"));
    auto printer = Target(Dst::Cmyk, 5, File("printer.icc"));
    CColorTransform t(source.get(), printer.get(), nullptr, 0);
    ASSERT_TRUE(t.HasLink());

    const int count = 2500;
    Bytes rgba, rgb;
    for (int i = 0; i < count; ++i) {
        // The fourth byte counts up with the pixel, so an extra value carried to a neighbouring
        // pixel does not go unnoticed.
        const BYTE px[4] = {BYTE(i * 7), BYTE(i * 13), BYTE(i / 10), BYTE(i)};
        rgba.insert(rgba.end(), px, px + 4);
        rgb.insert(rgb.end(), px, px + 3);
    }
    Bytes out(std::size_t(count) * 5, 0xEE), bare(std::size_t(count) * 4);
    t.TransformRow(rgba.data(), out.data(), count);

    // The reference link is made by hand from the same two files and sees RGB without the extra
    // channel. Equal CMYK bytes show that the extra neither shifts nor changes the colours.
    auto link = CreateMdlColorLink();
    ASSERT_TRUE(link->AddProfile(File("srgb.icc").c_str(), LINK_ROLE_SOURCE));
    ASSERT_TRUE(link->AddProfile(File("printer.icc").c_str(), LINK_ROLE_DESTINATION));
    ASSERT_TRUE(link->Prepare(LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4, 0));
    link->Transform(rgb.data(), bare.data(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(out[std::size_t(i) * 5 + std::size_t(k)], bare[std::size_t(i) * 4 + std::size_t(k)]) << i;
        // The extra channel passes the link by and arrives unchanged behind the four inks.
        ASSERT_EQ(out[std::size_t(i) * 5 + 4], BYTE(i)) << i;
    }
}

TEST_F(ColorTransformTest, LinkIsBuiltOnlyFromProfileFiles) {
    struct Case {
        const char* name;
        std::string source, printer;
        bool withPrinter;
        bool link;
    };
    const Case cases[] = {
        {"both files", File("srgb.icc"), File("printer.icc"), true, true},
        {"rgb without file to a cmyk printer", "", File("printer.icc"), true, false},
        {"printer without file", File("srgb.icc"), "", true, false},
        {"no printer: to Lab", File("srgb.icc"), "", false, true},
    };
    // A printer file alone is not enough for an RGB source, but a source file alone is, because
    // the output is then Lab, which needs no profile file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Source(Src::Rgb, 3, c.source);
        auto printer = c.withPrinter ? Target(Dst::Cmyk, 4, c.printer) : nullptr;
        CColorTransform t(source.get(), printer.get(), nullptr, 0);
        EXPECT_EQ(bool(t.HasLink()), c.link);
        // The last argument, 1, forbids the link even where both files are loaded.
        CColorTransform noLink(source.get(), printer.get(), nullptr, 1);
        EXPECT_FALSE(noLink.HasLink());
    }
    // Without its file the RGB source goes through the fixed rule even to a real printer profile.
    auto source = Source(Src::Rgb, 3);
    auto printer = Target(Dst::Cmyk, 4, File("printer.icc"));
    CColorTransform t(source.get(), printer.get(), nullptr, 0);
    ExpectEveryPixel(Run(t, {255, 128, 0}, 3), {0, 127, 255, 0});
}

TEST_F(ColorTransformTest, TransformsWithTheSameProfilesShareOneLink) {
    auto source = Source(Src::Rgb, 3, File("srgb.icc"));
    auto printer = Target(Dst::Cmyk, 4, File("printer.icc"));
    // Has no file, so it can add no step to the link, and the second transform should behave as if
    // it had been given none.
    CPrinterProfile emptyProof(4);
    auto first = std::make_unique<CColorTransform>(source.get(), printer.get(), nullptr, 0);
    // An intermediate profile object without a file changes nothing.
    CColorTransform second(source.get(), printer.get(), &emptyProof, 0);
    ASSERT_TRUE(first->HasLink());
    ASSERT_TRUE(second.HasLink());
    const Bytes a = Run(*first, {30, 140, 220}, 4);
    // Destroying the first transform must only give back its use of the link. If the link went
    // with it, the second would convert through freed memory.
    first.reset();  // released to the cache, still held by the second
    EXPECT_EQ(Run(second, {30, 140, 220}, 4), a);
}

// Without printer profile the rows are Lab whether a link could be made or not, and the two agree with
// lcms2's sRGB to Lab.
TEST_F(ColorTransformTest, WithoutPrinterRowsAreLabWithAndWithoutLink) {
    auto withFile = Source(Src::Rgb, 3, File("srgb.icc"));
    auto withoutFile = Source(Src::Rgb, 3);
    CColorTransform linked(withFile.get(), nullptr, nullptr, 0);
    CColorTransform builtIn(withoutFile.get(), nullptr, nullptr, 0);
    ASSERT_TRUE(linked.HasLink());
    ASSERT_FALSE(builtIn.HasLink());
    EXPECT_EQ(linked.GetOutFormat(), LINK_FORMAT_LAB);
    EXPECT_EQ(builtIn.GetOutFormat(), LINK_FORMAT_LAB);

    // White, black, the three primaries, a mid grey and a mixed colour: seven pixels of three
    // bytes.
    const Bytes rgb = {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128, 200, 150, 30};
    const int n = int(rgb.size() / 3);
    Bytes a(rgb.size()), b(rgb.size()), reference(rgb.size());
    linked.TransformRow(rgb.data(), a.data(), n);
    builtIn.TransformRow(rgb.data(), b.data(), n);

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM x = cmsCreateTransform(srgb, TYPE_RGB_8, labProfile, TYPE_Lab_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(x, nullptr);
    cmsDoTransform(x, rgb.data(), reference.data(), cmsUInt32Number(n));
    cmsDeleteTransform(x);
    cmsCloseProfile(labProfile);
    cmsCloseProfile(srgb);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // The built-in routine is held to 1 and the link to 2, since the link starts from the
        // generated profile file and not from lcms2's own sRGB.
        EXPECT_LE(std::abs(int(b[i]) - int(reference[i])), 1) << "built-in, byte " << i;
        EXPECT_LE(std::abs(int(a[i]) - int(reference[i])), 2) << "link, byte " << i;
    }
}

TEST_F(ColorTransformTest, NoLinkWithoutPrinterKeepsTheSourceValues) {
    auto source = Source(Src::Rgb, 3, File("srgb.icc"));
    CColorTransform t(source.get(), nullptr, nullptr, 1);
    // With links forbidden and no printer the output stays in the source format, unlike the Lab
    // rows that the same profiles give when the last argument is 0.
    EXPECT_EQ(t.GetOutFormat(), LINK_FORMAT_RGB);
    ExpectEveryPixel(Run(t, {30, 140, 220}, 5), {30, 140, 220});
    BYTE white[3] = {};
    // White follows the output format: 255 in each RGB channel here, where Lab would need 255,
    // 128, 128.
    t.GetWhitePixel(white);
    EXPECT_EQ(Bytes(white, white + 3), (Bytes{255, 255, 255}));
}

TEST_F(ColorTransformTest, WhitePixelFillsExactlyTheOutputPixel) {
    struct Case {
        const char* name;
        Dst dst;
        int inks;
        Bytes expected;
    };
    const Case cases[] = {
        {"no printer: Lab", Dst::None, 0, {255, 128, 128}},
        {"monitor", Dst::Rgb, 3, {255, 255, 255}},
        {"cmyk", Dst::Cmyk, 4, {0, 0, 0, 0}},
        {"cmyk and an extra ink", Dst::Cmyk, 5, {0, 0, 0, 0, 0}},
        {"6 colours on 7 inks", Dst::SixColor, 7, {0, 0, 0, 0, 0, 0, 0}},
        {"6 colours on 6 inks", Dst::SixColor, 6, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Source(Src::Rgb, 3);
        auto target = Target(c.dst, c.inks);
        CColorTransform t(source.get(), target.get(), nullptr, 0);
        ASSERT_EQ(t.GetOutputChannelCount(), int(c.expected.size()));
        // One byte more than the pixel needs, so a write past its end changes the marker.
        Bytes buffer(c.expected.size() + 1, 0xEE);
        t.GetWhitePixel(buffer.data());
        Bytes expected = c.expected;
        expected.push_back(0xEE);  // nothing written beyond the pixel
        EXPECT_EQ(buffer, expected);
    }
}

TEST_F(ColorTransformTest, PerformanceLevelFourLeavesRowsUntouched) {
    auto source = Source(Src::Rgb, 3);
    auto printer = Target(Dst::Cmyk, 4);
    CColorTransform t(source.get(), printer.get(), nullptr, 0);
    const int saved = GetPerfTestLevel();
    // The level is set after the transform was made, so it must be looked up when a row is
    // converted.
    SetPerfTestLevel(4);
    const Bytes out = Run(t, {255, 128, 0}, 3);
    // Restored before anything is checked, so a failed check cannot leave the global level at 4
    // for the tests that follow.
    SetPerfTestLevel(saved);
    ExpectEveryPixel(out, {0xEE});
    // The same transform converts again as soon as the level is back.
    ExpectEveryPixel(Run(t, {255, 128, 0}, 3), {0, 127, 255, 0});
}

TEST_F(ColorTransformTest, DisplayRows) {
    auto plain = Source(Src::Rgb, 3);
    CRgbProfile monitor;
    CColorTransform copy(plain.get(), &monitor, nullptr, 0);
    const Bytes bgr = {10, 20, 30, 200, 100, 0};
    Bytes out(6);
    // Display rows of RGB images come in and go out as blue, green, red, so without a link and
    // with plain RGB on both sides the bytes are simply copied.
    copy.TransformDibRow(bgr.data(), out.data(), 2);
    EXPECT_EQ(out, bgr);

    auto source = Source(Src::Rgb, 3, File("srgb.icc"));
    // The monitor object now gets a file. The transform made from it above is not used again, and
    // the one below sees the loaded profile.
    ASSERT_TRUE(monitor.LoadIccFile(File("srgb.icc").c_str()));
    CColorTransform linked(source.get(), &monitor, nullptr, 0);
    ASSERT_TRUE(linked.HasLink());
    linked.TransformDibRow(bgr.data(), out.data(), 2);
    // The expected list is the entire row of two pixels here, not one repeated pixel.
    ExpectEveryPixel(out, bgr, 1);  // sRGB to sRGB
}

// Bytes of a pseudo-random row, the same for every call with the same seed.
Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
    Bytes b(n);
    for (BYTE& v : b) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. The unsigned arithmetic wraps by definition, so the rows are the same
        // everywhere.
        v = BYTE(seed >> 24);
    }
    return b;
}

// A conversion of the table tests: source kind and channels, destination kind and inks, and whether
// either side has a profile file (and so a colour link).
struct TransformCase {
    const char* name;
    Src src;
    int channels;
    bool sourceFile;
    Dst dst;
    int inks;
    bool printerFile;
};

// Long rows are split over the worker pool, bands spread by rows; both give exactly the bytes of short
// single-threaded calls, for every routine, with links and with extra channels.
TEST_F(ColorTransformTest, ParallelRowsAndBandsEqualOneThread) {
    using Case = TransformCase;
    const Case cases[] = {
        {"rgb to rgb", Src::Rgb, 3, false, Dst::Rgb, 4, false},
        {"rgb to cmyk", Src::Rgb, 3, false, Dst::Cmyk, 4, false},
        {"rgb to 6 colours", Src::Rgb, 3, false, Dst::SixColor, 6, false},
        {"cmyk to rgb", Src::Cmyk, 4, false, Dst::Rgb, 4, false},
        {"cmyk to 6 colours", Src::Cmyk, 4, false, Dst::SixColor, 6, false},
        {"lab to cmyk", Src::Lab, 3, false, Dst::Cmyk, 4, false},
        {"lab to 6 colours", Src::Lab, 3, false, Dst::SixColor, 6, false},
        {"5 colours to rgb", Src::NColor, 5, false, Dst::Rgb, 4, false},
        {"5 colours to 6 colours", Src::NColor, 5, false, Dst::SixColor, 6, false},
        {"cmyk to lab", Src::Cmyk, 4, false, Dst::None, 4, false},
        {"rgb with alpha to 5 inks", Src::Rgb, 4, false, Dst::Cmyk, 5, false},
        {"two extras to three", Src::Rgb, 5, false, Dst::Cmyk, 7, false},
        {"cmyk with two extras dropped", Src::Cmyk, 6, false, Dst::Cmyk, 4, false},
        {"linked rgb to cmyk", Src::Rgb, 3, true, Dst::Cmyk, 4, true},
        {"linked rgb with alpha to 5 inks", Src::Rgb, 4, true, Dst::Cmyk, 5, true},
        {"linked rgb to lab", Src::Rgb, 3, true, Dst::None, 4, false},
        {"linked lab to cmyk", Src::Lab, 3, false, Dst::Cmyk, 6, true},
    };
    // 13065 pixels: long enough to be split, and no multiple of 4096, so a shorter rest is left at
    // the end.
    const int count = 3 * 4096 + 777;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Source(c.src, c.channels, c.sourceFile ? File("srgb.icc") : "");
        auto target = Target(c.dst, c.inks, c.printerFile ? File("printer.icc") : "");
        CColorTransform t(source.get(), target.get(), nullptr, 0);
        // An RGB source needs its file for a link. Lab needs none, as it is a defined colour
        // space, so there the printer file decides.
        EXPECT_EQ(bool(t.HasLink()), c.sourceFile || (c.src == Src::Lab && c.printerFile));
        const std::size_t inBytes = std::size_t(c.channels), outBytes = std::size_t(t.GetOutputChannelCount());
        const Bytes in = RandomBytes(std::size_t(count) * inBytes, 7);

        // Both buffers start with the same marker, so bytes a routine leaves alone, such as the
        // sixth colour of five-colour data, compare equal as well.
        Bytes whole(std::size_t(count) * outBytes, 0xEE), pieces = whole;
        t.TransformRow(in.data(), whole.data(), count);
        // Thirteen calls of 1000 pixels and one of 65, each short enough to stay on the calling
        // thread.
        for (int done = 0; done < count; done += 1000) {
            const int n = std::min(1000, count - done);
            t.TransformRow(in.data() + std::size_t(done) * inBytes, pieces.data() + std::size_t(done) * outBytes, n);
        }
        ASSERT_EQ(whole, pieces);

        // The band: the same row in slices, one output row per slice.
        const int rows = 12, width = count / rows;
        std::vector<const BYTE*> sources;
        std::vector<BYTE*> outputs;
        Bytes band(std::size_t(rows * width) * outBytes, 0xEE);
        for (int r = 0; r < rows; ++r) {
            sources.push_back(in.data() + std::size_t(r * width) * inBytes);
            outputs.push_back(band.data() + std::size_t(r * width) * outBytes);
        }
        t.TransformBand(sources.data(), outputs.data(), rows, width);
        // The length of the band limits the comparison, because pieces is nine pixels longer.
        ASSERT_TRUE(std::equal(band.begin(), band.end(), pieces.begin()));
    }
}

// Display rows go through their own link to the monitor (sRGB without monitor profile), never through
// the print link, and write exactly three bytes per pixel.
TEST_F(ColorTransformTest, DisplayRowsUseTheDisplayLink) {
    // Written here and again in a later test, so neither depends on the other having run.
    WriteCmykPrinterProfile(File("cmyk-source.icc"));
    struct Case {
        const char* name;
        Src src;
        int channels;
        std::string file;
    };
    const Case cases[] = {
        {"rgb source", Src::Rgb, 3, File("srgb.icc")},
        {"cmyk source", Src::Cmyk, 4, File("cmyk-source.icc")},
        {"lab source", Src::Lab, 3, ""},
    };
    const int count = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Source(c.src, c.channels, c.file);
        auto printer = Target(Dst::Cmyk, 4, File("printer.icc"));
        CColorTransform t(source.get(), printer.get(), nullptr, 0);
        // The print link has to exist as well, or the test could not show that display rows keep
        // away from it.
        ASSERT_TRUE(t.HasLink());
        ASSERT_TRUE(t.HasDisplayLink());

        Bytes in = RandomBytes(std::size_t(count) * std::size_t(c.channels), 3);
        if (c.src == Src::Lab) {
            // Colours inside sRGB, where a table and the exact conversion agree.
            for (std::size_t p = 0; p < in.size(); p += 3) {
                // L ends up in 80..229, and a and b in 108..147, that is -20..19 around the
                // neutral 128.
                in[p] = BYTE(80 + in[p] % 150);
                in[p + 1] = BYTE(108 + in[p + 1] % 40);
                in[p + 2] = BYTE(108 + in[p + 2] % 40);
            }
        }
        // 64 bytes behind the row catch a routine that writes more than three bytes per pixel.
        const std::size_t guard = 64;
        Bytes out(std::size_t(count) * 3 + guard, 0xA5);
        t.TransformDibRow(in.data(), out.data(), count);
        for (std::size_t i = std::size_t(count) * 3; i < out.size(); ++i) ASSERT_EQ(out[i], 0xA5) << "past the row";

        // The same colours through lcms2 to sRGB, in R, G, B order.
        const cmsUInt32Number inType = c.src == Src::Cmyk ? TYPE_CMYK_8 : c.src == Src::Lab ? TYPE_Lab_8 : TYPE_BGR_8;
        // The Lab case has no file and takes lcms2's built-in Lab profile as its source.
        cmsHPROFILE from = c.file.empty() ? cmsCreateLab4Profile(nullptr) : cmsOpenProfileFromFile(c.file.c_str(), "r");
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM x = cmsCreateTransform(from, inType, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
        ASSERT_NE(x, nullptr);
        Bytes expected(std::size_t(count) * 3);
        if (c.src == Src::Lab) {
            // The system's 8-bit Lab (L 0..255, a and b 128 for 0) as lcms2's 8-bit Lab.
            std::vector<cmsCIELab> lab(static_cast<std::size_t>(count));
            for (std::size_t p = 0; p < lab.size(); ++p)
                lab[p] = {in[3 * p] * 100.0 / 255.0, in[3 * p + 1] - 128.0, in[3 * p + 2] - 128.0};
            // This second transform takes floating point Lab, so the reference is not rounded to 8
            // bits before the conversion. The transform x is not used for Lab.
            cmsHTRANSFORM y = cmsCreateTransform(from, TYPE_Lab_DBL, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
            cmsDoTransform(y, lab.data(), expected.data(), cmsUInt32Number(count));
            cmsDeleteTransform(y);
        } else {
            cmsDoTransform(x, in.data(), expected.data(), cmsUInt32Number(count));
        }
        cmsDeleteTransform(x);
        cmsCloseProfile(from);
        cmsCloseProfile(srgb);
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) worst = std::max(worst, std::abs(int(out[i]) - int(expected[i])));
        // A Lab grid interpolates across sRGB's steep dark end: a few counts more there.
        EXPECT_LE(worst, c.src == Src::Lab ? 6 : 3);
    }

    // Without a source file the built-in routine gives the display colour.
    auto plain = Source(Src::Cmyk, 4);
    auto printer = Target(Dst::Cmyk, 4, File("printer.icc"));
    CColorTransform t(plain.get(), printer.get(), nullptr, 0);
    // The printer's file does not help here: a CMYK source without a file has no description from
    // which a display link could be made.
    EXPECT_FALSE(t.HasDisplayLink());
    const Bytes cmyk = {128, 0, 0, 128};
    Bytes out(3 + 8, 0xA5);
    t.TransformDibRow(cmyk.data(), out.data(), 1);
    // The fixed rule gives red 63 and green and blue 127, which in display order is 127, 127, 63.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{127, 127, 63}));
    EXPECT_EQ(out[3], 0xA5);
}

// An adaptation that moves every table.
CColorAdapt Adaptation() {
    CColorAdapt adapt;
    adapt.LookupSetHellKontr(25, 40);
    adapt.LookupSetFarbBalance(-60, 30, 70);
    CGradation g;
    g.GetCurve(0).InsertPoint(100, 140);
    adapt.LookupSetGradation(g);
    return adapt;
}

// The colour part of every pixel adapted by the row operation of the source format; extras untouched.
Bytes AdaptedSource(const CColorAdapt& adapt, Src kind, int channels, Bytes row) {
    // One pixel is adapted at a time, in place, and the step is the full channel count. Extra
    // channels are therefore skipped and keep their values.
    for (std::size_t p = 0; p < row.size(); p += std::size_t(channels)) {
        BYTE* px = &row[p];
        switch (kind) {
        case Src::Rgb: adapt.AdaptRgbRow(px, px, 1); break;
        case Src::Cmyk: adapt.AdaptCmykRow(px, px, 1); break;
        case Src::Lab: adapt.AdaptLabRow(px, px, 1); break;
        // Left as it is: the expected result for this kind is the unchanged row.
        case Src::NColor: break;
        }
    }
    return row;
}

// An adapted image's rows are its adapted pixels through the same conversion, on one thread or many,
// with extra channels carried; n-colour data has no adaptation.
TEST_F(ColorTransformTest, AdaptedRowsAreTheAdaptedPixelsConverted) {
    using Case = TransformCase;
    const Case cases[] = {
        {"rgb to cmyk", Src::Rgb, 3, false, Dst::Cmyk, 4, false},
        {"rgb with alpha to 5 inks", Src::Rgb, 4, false, Dst::Cmyk, 5, false},
        {"cmyk to rgb", Src::Cmyk, 4, false, Dst::Rgb, 4, false},
        {"cmyk with an extra to 6 colours", Src::Cmyk, 5, false, Dst::SixColor, 7, false},
        {"lab to cmyk", Src::Lab, 3, false, Dst::Cmyk, 4, false},
        {"linked rgb to cmyk", Src::Rgb, 3, true, Dst::Cmyk, 4, true},
        {"5 colours to rgb", Src::NColor, 5, false, Dst::Rgb, 4, false},
    };
    const CColorAdapt adapt = Adaptation();
    // With an adaptation that changes nothing, the comparisons below would pass without testing
    // anything.
    ASSERT_TRUE(adapt.ChangesRows());
    const int count = 3 * 4096 + 777;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plain = Source(c.src, c.channels, c.sourceFile ? File("srgb.icc") : "");
        // The two source profiles differ only in the adaptation set next, so a difference between
        // the transforms can come from nothing else.
        auto adapted = Source(c.src, c.channels, c.sourceFile ? File("srgb.icc") : "");
        adapted->SetColorAdapt(adapt);
        auto target = Target(c.dst, c.inks, c.printerFile ? File("printer.icc") : "");
        CColorTransform reference(plain.get(), target.get(), nullptr, 0);
        CColorTransform t(adapted.get(), target.get(), nullptr, 0);
        const std::size_t inBytes = std::size_t(c.channels), outBytes = std::size_t(t.GetOutputChannelCount());
        const Bytes in = RandomBytes(std::size_t(count) * inBytes, 5);
        const Bytes adaptedIn = AdaptedSource(adapt, c.src, c.channels, in);
        // The adapted input has to differ from the original for RGB, CMYK and Lab, and has to
        // equal it for n-colour data.
        EXPECT_EQ(adaptedIn == in, c.src == Src::NColor);

        Bytes expected(std::size_t(count) * outBytes, 0xEE), whole = expected, band = expected;
        // The adaptation is applied beforehand and the plain transform does the rest; the adapted
        // transform must reach the same bytes from the raw input.
        reference.TransformRow(adaptedIn.data(), expected.data(), count);
        t.TransformRow(in.data(), whole.data(), count);
        ASSERT_EQ(whole, expected);
        // Seven rows of 1866 pixels make 13062. The last three pixels are in no row, so the
        // comparison below stops at the end of the band.
        const int rows = 7, width = count / rows;
        std::vector<const BYTE*> sources;
        std::vector<BYTE*> outputs;
        for (int r = 0; r < rows; ++r) {
            sources.push_back(in.data() + std::size_t(r * width) * inBytes);
            outputs.push_back(band.data() + std::size_t(r * width) * outBytes);
        }
        t.TransformBand(sources.data(), outputs.data(), rows, width);
        ASSERT_TRUE(std::equal(band.begin(), band.begin() + std::ptrdiff_t(rows * width) * std::ptrdiff_t(outBytes),
                               expected.begin()));

        // Inactive, the same values change nothing.
        CColorAdapt off = adapt;
        off.SetActive(FALSE);
        // Setting the profile anew does not reach t, which was made earlier, so a new transform is
        // needed to see the inactive adaptation.
        adapted->SetColorAdapt(off);
        CColorTransform inactive(adapted.get(), target.get(), nullptr, 0);
        Bytes unadapted(expected.size()), reference2(expected.size());
        inactive.TransformRow(in.data(), unadapted.data(), count);
        reference.TransformRow(in.data(), reference2.data(), count);
        ASSERT_EQ(unadapted, reference2);
    }
}

// The preview (display rows) and the print (rows through a transform without link) of the same pixels
// give the same adapted colours.
TEST_F(ColorTransformTest, PreviewAndPrintOfAdaptedPixelsAgree) {
    const CColorAdapt adapt = Adaptation();
    const int count = 2500;
    auto source = Source(Src::Rgb, 3);
    source->SetColorAdapt(adapt);
    // Links are forbidden and there is no printer, so the printed row stays RGB and can be
    // compared with the shown one byte by byte.
    CColorTransform print(source.get(), nullptr, nullptr, 1);
    CColorTransform preview(source.get(), nullptr, nullptr, 1);
    const Bytes rgb = RandomBytes(std::size_t(count) * 3, 9);
    Bytes bgr = rgb;
    // The display row expects blue first. Red and blue are swapped on the way in and swapped back
    // after the conversion.
    for (std::size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
    Bytes printed(rgb.size()), shown(rgb.size());
    print.TransformRow(rgb.data(), printed.data(), count);
    preview.TransformDibRow(bgr.data(), shown.data(), count);
    // Guards against both paths agreeing only because neither of them adapted anything.
    EXPECT_NE(printed, rgb);
    for (std::size_t i = 0; i < shown.size(); i += 3) std::swap(shown[i], shown[i + 2]);
    EXPECT_EQ(shown, printed);

    // Through links and for CMYK images: the display row of the adapted pixels.
    WriteCmykPrinterProfile(File("cmyk-source.icc"));
    struct Case {
        Src src;
        int channels;
        std::string file;
    };
    for (const Case& c : {Case{Src::Rgb, 3, File("srgb.icc")}, Case{Src::Cmyk, 4, File("cmyk-source.icc")},
                          Case{Src::Cmyk, 4, ""}, Case{Src::Lab, 3, ""}}) {
        // The trace shows the source kind as a number, so the two CMYK cases, with and without a
        // file, both appear as 1.
        SCOPED_TRACE(int(c.src));
        auto plain = Source(c.src, c.channels, c.file);
        auto adapted = Source(c.src, c.channels, c.file);
        adapted->SetColorAdapt(adapt);
        CColorTransform reference(plain.get(), nullptr, nullptr, 0), t(adapted.get(), nullptr, nullptr, 0);
        // No printer is given here, so the source alone decides: a loaded file, or Lab.
        EXPECT_EQ(t.HasDisplayLink(), !c.file.empty() || c.src == Src::Lab);
        const Bytes in = RandomBytes(std::size_t(count) * std::size_t(c.channels), 4);
        Bytes adaptedIn = in;
        // The bytes of an RGB display row start with blue, so the row operation for that order is
        // needed. The RGB one would put red through the table for blue.
        if (c.src == Src::Rgb) adapt.AdaptDibRow(in.data(), adaptedIn.data(), count);
        else adaptedIn = AdaptedSource(adapt, c.src, c.channels, in);
        Bytes expected(std::size_t(count) * 3), out(expected.size() + 16, 0xA5);
        reference.TransformDibRow(adaptedIn.data(), expected.data(), count);
        t.TransformDibRow(in.data(), out.data(), count);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
        EXPECT_EQ(out[expected.size()], 0xA5) << "past the row";
    }
}

// A transform keeps the adaptation its profile had when it was made: a worker converting through it
// while the window thread edits the profile's adaptation sees only that one.
TEST_F(ColorTransformTest, ATransformKeepsTheAdaptationOfItsMaking) {
    auto source = Source(Src::Rgb, 3);
    source->SetColorAdapt(Adaptation());
    // With links forbidden and no printer the output is just the adapted RGB row, so the expected
    // bytes can be computed without a second transform.
    CColorTransform t(source.get(), nullptr, nullptr, 1);
    const int rows = 8, width = 3000;
    const Bytes in = RandomBytes(std::size_t(rows * width) * 3, 2);
    Bytes expected(in.size());
    Adaptation().AdaptRgbRow(in.data(), expected.data(), rows * width);

    bool allEqual = true;
    // The worker touches only the transform and its own buffers, while this thread changes the
    // source profile. That works because the transform does not go back to the profile for its
    // adaptation.
    std::thread worker([&] {
        Bytes out(in.size());
        std::vector<const BYTE*> sources;
        std::vector<BYTE*> outputs;
        for (int r = 0; r < rows; ++r) {
            sources.push_back(in.data() + std::size_t(r * width) * 3);
            outputs.push_back(out.data() + std::size_t(r * width) * 3);
        }
        // Forty passes over 24000 pixels give the edits below time to fall into the middle of a
        // conversion.
        for (int pass = 0; pass < 40; ++pass) {
            t.TransformBand(sources.data(), outputs.data(), rows, width);
            allEqual = allEqual && out == expected;
        }
    });
    for (int edit = 0; edit < 200; ++edit) {
        CColorAdapt other;
        // The first value runs from -100 to 99 and the second from 0 down to -100, so the
        // profile's adaptation keeps changing: edit 150 sets 50 and -49.
        other.LookupSetHellKontr(edit % 201 - 100, -(edit % 101));
        source->SetColorAdapt(other);
    }
    // Joining comes before allEqual is read. The flag is a plain bool written by the worker, and
    // the join is what makes its last value visible here.
    worker.join();
    EXPECT_TRUE(allEqual);

    // A default adaptation changes nothing, so a transform made from now on returns its input.
    // This shows that the edits did reach the profile, just not the earlier transform.
    source->SetColorAdapt(CColorAdapt());
    CColorTransform later(source.get(), nullptr, nullptr, 1);
    Bytes out(in.size());
    later.TransformRow(in.data(), out.data(), rows * width);
    EXPECT_EQ(out, in);
}

}  // namespace
