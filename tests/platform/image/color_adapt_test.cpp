/*
 * Checks what colour edits do to rows of pixels, and that the edits survive a trip through a file.
 * The row tests set up a CColorAdapt through its setters, send bytes through Adapted or Adapt, and
 * compare the result with the input, with a neighbouring setting or with another row layout. The
 * file tests save and load real edits, and also assemble files byte by byte so that single fields
 * can be put out of range or cut off. The setters work out the active flag themselves, so a test
 * that wants a different flag calls SetActive after them.
 */
#include "platform/image/color_adapt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/base/tag_file.h"
#include "platform/image/color_adapt_file.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

// The standard fixes the output of mt19937 for a given seed, so a failure repeats with the same
// bytes on every platform.
Bytes RandomRow(std::size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    Bytes row(bytes);
    for (BYTE& b : row) b = BYTE(random());
    return row;
}

// Dib is Rgb with the first and third byte of each pixel exchanged. Cmyk counts ink, so its values
// run against brightness.
enum class Row { Rgb, Dib, Cmyk, Lab };

int BytesPerPixel(Row kind) { return kind == Row::Cmyk ? 4 : 3; }

// The count is in pixels, not bytes. Input and output may be the same buffer, and several tests
// rely on that.
void Adapt(const CColorAdapt& adapt, Row kind, const BYTE* in, BYTE* out, int count) {
    switch (kind) {
    case Row::Rgb: return adapt.AdaptRgbRow(in, out, count);
    case Row::Dib: return adapt.AdaptDibRow(in, out, count);
    case Row::Cmyk: return adapt.AdaptCmykRow(in, out, count);
    case Row::Lab: return adapt.AdaptLabRow(in, out, count);
    }
}

// The pixel count comes from the length: 2997 bytes of RGB are 999 pixels. The length should be a
// multiple of the pixel size, since bytes of an incomplete last pixel would not be adapted and
// would stay 0 in the result.
Bytes Adapted(const CColorAdapt& adapt, Row kind, const Bytes& in) {
    Bytes out(in.size());
    Adapt(adapt, kind, in.data(), out.data(), int(in.size()) / BytesPerPixel(kind));
    return out;
}

// Bends one curve by a single extra point. With oneCurve TRUE, curve 0 serves all channels; with
// FALSE, curves 0, 1 and 2 belong to red, green and blue. A point with x equal to y lies on the
// diagonal and changes nothing.
CGradation GradationWith(int curve, int x, int y, BOOL oneCurve) {
    CGradation g;
    g.GetCurve(curve).InsertPoint(x, y);
    g.SetOneCurve(oneCurve);
    return g;
}

// Values that move every table, and three different curves.
CColorAdapt Edited() {
    CColorAdapt adapt;
    adapt.LookupSetHellKontr(30, -45);
    adapt.LookupSetFarbBalance(60, -20, 85);
    CGradation g;
    g.GetCurve(0).InsertPoint(64, 90);
    g.GetCurve(1).InsertPoint(128, 100);
    g.GetCurve(1).InsertPoint(200, 230);
    // Lifts the start of the third curve to 20 instead of adding a point, so the dark end of one
    // channel moves as well.
    g.GetCurve(2).SetPoint(0, 0, 20);
    // Without this the first curve would stand for all three and the other two would go untested.
    g.SetOneCurve(FALSE);
    adapt.LookupSetGradation(g);
    return adapt;
}

// Rows change only when an adaptation is both active and not neutral. The four candidates reach
// neutrality in different ways, and one of them carries the active flag, so neutrality alone has
// to be enough to leave the bytes as they are.
TEST(ColorAdapt, NeutralValuesLeaveEveryRowKindByteIdentical) {
    // Starting from edited values shows that the setters bring every table back to the identity; a
    // new object has nothing to bring back.
    CColorAdapt resetToZero = Edited();
    resetToZero.LookupSetHellKontr(0, 0);
    resetToZero.LookupSetFarbBalance(0, 0, 0);
    resetToZero.LookupSetGradation(CGradation());
    CColorAdapt activeNeutral;
    activeNeutral.SetActive(TRUE);
    CColorAdapt diagonalPoints;
    diagonalPoints.LookupSetGradation(GradationWith(1, 77, 77, FALSE));

    const std::vector<std::pair<const char*, CColorAdapt>> neutrals = {
        {"new", CColorAdapt()}, {"reset to zero", resetToZero}, {"active", activeNeutral},
        {"points on the diagonal", diagonalPoints}};
    for (const auto& [name, adapt] : neutrals) {
        EXPECT_TRUE(adapt.IsNeutral()) << name;
        EXPECT_FALSE(adapt.ChangesRows()) << name;
        for (Row kind : {Row::Rgb, Row::Dib, Row::Cmyk, Row::Lab}) {
            // An odd count reaches the tail after the word loop.
            const Bytes in = RandomRow(std::size_t(1001 * BytesPerPixel(kind)), 7);
            EXPECT_EQ(Adapted(adapt, kind, in), in) << name << " kind " << int(kind);
            Bytes inPlace = in;
            Adapt(adapt, kind, inPlace.data(), inPlace.data(), 1001);
            EXPECT_EQ(inPlace, in) << name << " in place, kind " << int(kind);
        }
    }
    // Returning the last value to zero also switched the flag off, with no call to SetActive.
    EXPECT_FALSE(resetToZero.IsActive());
    EXPECT_FALSE(diagonalPoints.IsActive());
}

TEST(ColorAdapt, SettersMakeItActiveExactlyWhenNotNeutral) {
    CColorAdapt adapt;
    adapt.LookupSetFarbBalance(0, 1, 0);
    EXPECT_TRUE(adapt.IsActive());
    EXPECT_TRUE(adapt.ChangesRows());
    // The setter judges all values together, not just the two it was given, so the balance of 1
    // keeps the adaptation active.
    adapt.LookupSetHellKontr(0, 0);
    EXPECT_TRUE(adapt.IsActive()) << "the balance is still set";
    adapt.LookupSetFarbBalance(0, 0, 0);
    EXPECT_FALSE(adapt.IsActive());
    adapt.LookupSetGradation(GradationWith(0, 128, 160, TRUE));
    EXPECT_TRUE(adapt.IsActive());
    // An inactive adaptation keeps its values and its rows, but a transform does not apply it.
    adapt.SetActive(FALSE);
    EXPECT_FALSE(adapt.ChangesRows());
    EXPECT_FALSE(adapt.IsNeutral());
}

// Grey levels of every row kind, dark to light (for CMYK: much ink to none).
Bytes Probe(Row kind) {
    // Holds both ends, their neighbours and the two values at the middle, 127 and 128, where
    // contrast changes its direction.
    static const int levels[] = {0, 1, 20, 64, 100, 127, 128, 160, 200, 240, 254, 255};
    Bytes row;
    for (int v : levels) {
        switch (kind) {
        case Row::Cmyk: row.insert(row.end(), {BYTE(255 - v), BYTE(255 - v), BYTE(255 - v), BYTE(255 - v)}); break;
        // L and a rise along the probe while b falls, so level 20 becomes 20, 20, 235. The
        // ordering check further down has to leave b out for this reason.
        case Row::Lab: row.insert(row.end(), {BYTE(v), BYTE(v), BYTE(255 - v)}); break;
        default: row.insert(row.end(), {BYTE(v), BYTE(v), BYTE(v)}); break;
        }
    }
    return row;
}

// How a channel answers a rising control: up, down, unchanged, or away from the middle (contrast).
enum Dir { Up, Down, Same, Spread };

// Describes one control: how to set it, the range to walk through, and the way each channel should
// move from one setting to the next higher one.
struct ControlCase {
    const char* name;
    std::function<void(CColorAdapt&, int)> set;
    int low, high, step;
    Dir rgb[3];   // R, G, B
    Dir cmyk[4];  // C, M, Y, K
    Dir lab[3];   // L, a, b
};

// `before` and `after` are the output bytes of one position at two neighbouring settings. Up and
// Down accept equal values, because a small step may round to the same byte and the ends of the
// range may not move at all. Same is strict.
void ExpectDirection(Dir dir, int before, int after, int input, const std::string& where) {
    switch (dir) {
    case Up: EXPECT_GE(after, before) << where; break;
    case Down: EXPECT_LE(after, before) << where; break;
    case Same: EXPECT_EQ(after, before) << where; break;
    case Spread:
        // Bytes above the middle move up, those below it down (for ink: dark gets darker).
        if (input > 128) {
            // The side is chosen by the input byte, which stays the same for all settings. Inputs
            // of 127 and 128 lie at the turning point and are not judged.
            EXPECT_GE(after, before) << where;
        } else if (input < 127) {
            EXPECT_LE(after, before) << where;
        }
        break;
    }
}

TEST(ColorAdapt, EachControlActsMonotonicallyOnEveryRowKind) {
    auto curvePoint = [](int channel, BOOL oneCurve) {
        // The returned function captures by value because it is called long after curvePoint and
        // its parameters are gone.
        return [=](CColorAdapt& a, int y) { a.LookupSetGradation(GradationWith(channel, 128, y, oneCurve)); };
    };
    // The tables follow from the colour models: more brightness means higher RGB, less ink and a
    // higher L. A shift from cyan to red raises R, lowers C and raises a; one from magenta to
    // green lowers a, and one from yellow to blue lowers b. The curves of single channels do not
    // act on Lab, so the green curve expects no movement there.
    const std::vector<ControlCase> cases = {
        {"brightness", [](CColorAdapt& a, int v) { a.LookupSetHellKontr(v, 0); }, -100, 100, 5,
         {Up, Up, Up}, {Down, Down, Down, Down}, {Up, Same, Same}},
        {"contrast", [](CColorAdapt& a, int v) { a.LookupSetHellKontr(0, v); }, -100, 100, 5,
         {Spread, Spread, Spread}, {Spread, Spread, Spread, Spread}, {Spread, Same, Same}},
        {"cyan-red", [](CColorAdapt& a, int v) { a.LookupSetFarbBalance(v, 0, 0); }, -100, 100, 5,
         {Up, Same, Same}, {Down, Same, Same, Same}, {Same, Up, Same}},
        {"magenta-green", [](CColorAdapt& a, int v) { a.LookupSetFarbBalance(0, v, 0); }, -100, 100, 5,
         {Same, Up, Same}, {Same, Down, Same, Same}, {Same, Down, Same}},
        {"yellow-blue", [](CColorAdapt& a, int v) { a.LookupSetFarbBalance(0, 0, v); }, -100, 100, 5,
         {Same, Same, Up}, {Same, Same, Down, Same}, {Same, Same, Down}},
        {"master curve", curvePoint(0, TRUE), 0, 255, 15,
         {Up, Up, Up}, {Down, Down, Down, Down}, {Up, Same, Same}},
        {"green curve", curvePoint(1, FALSE), 0, 255, 15,
         {Same, Up, Same}, {Same, Down, Same, Same}, {Same, Same, Same}},
    };
    for (const ControlCase& c : cases) {
        // Display rows are not walked here; a later test ties them byte for byte to RGB rows.
        for (Row kind : {Row::Rgb, Row::Cmyk, Row::Lab}) {
            const Dir* dirs = kind == Row::Rgb ? c.rgb : kind == Row::Cmyk ? c.cmyk : c.lab;
            const int channels = BytesPerPixel(kind);
            const Bytes in = Probe(kind);
            Bytes previous;
            bool moved = false;
            for (int v = c.low; v <= c.high; v += c.step) {
                // Each setting starts from a neutral object, so the outputs differ by this one
                // control and not by a sum of earlier steps.
                CColorAdapt adapt;
                c.set(adapt, v);
                const Bytes out = Adapted(adapt, kind, in);
                // Each table rises with its input (falls for ink): a light pixel stays lighter.
                for (std::size_t i = std::size_t(channels); i < out.size(); ++i) {
                    const int ch = int(i % std::size_t(channels));
                    if (kind == Row::Lab && ch == 2) continue;  // b runs against the probe
                    // The ink probe runs from 255 down to 0, so an output that follows its input
                    // has to fall from pixel to pixel.
                    const bool falls = kind == Row::Cmyk;
                    if (falls) ASSERT_LE(out[i], out[i - std::size_t(channels)]) << c.name << " " << v;
                    else ASSERT_GE(out[i], out[i - std::size_t(channels)]) << c.name << " " << v;
                }
                // The lowest setting has no predecessor and is only kept for comparison with the
                // next one.
                if (!previous.empty())
                    for (std::size_t i = 0; i < out.size(); ++i) {
                        const int ch = int(i % std::size_t(channels));
                        ExpectDirection(dirs[ch], previous[i], out[i], in[i],
                                        std::string(c.name) + " kind " + std::to_string(int(kind)) + " value " +
                                            std::to_string(v) + " byte " + std::to_string(i));
                        // Since Up and Down accept equality, a control that did nothing would pass
                        // them; this flag records that at least one byte really moved.
                        moved = moved || previous[i] != out[i];
                    }
                previous = out;
            }
            // Three channels are enough even for CMYK, because in every case where K moves, C
            // moves too.
            const bool anyMoves = dirs[0] != Same || dirs[1] != Same || dirs[2] != Same;
            // Works in both directions: a control has to move something where a direction is
            // expected, and nothing at all where each channel is marked Same.
            EXPECT_EQ(moved, anyMoves) << c.name << " kind " << int(kind);
        }
    }
}

// Brightness, contrast and balance pin bytes 0 and 255 even at their extremes. Curves are outside
// this rule, since their end points can be moved, as Edited does.
TEST(ColorAdapt, EndsOfTheRangeKeepBlackAndWhiteInRgbAndInk) {
    for (int v : {-100, 100}) {
        CColorAdapt adapt;
        adapt.LookupSetHellKontr(v, v);
        // The middle value has the opposite sign, so both directions of the balance occur in each
        // pass.
        adapt.LookupSetFarbBalance(v, -v, v);
        EXPECT_EQ(Adapted(adapt, Row::Rgb, {0, 0, 0, 255, 255, 255}), (Bytes{0, 0, 0, 255, 255, 255}));
        EXPECT_EQ(Adapted(adapt, Row::Cmyk, {0, 0, 0, 0, 255, 255, 255, 255}), (Bytes{0, 0, 0, 0, 255, 255, 255, 255}));
    }
}

TEST(ColorAdapt, DisplayRowsAreRgbRowsInDisplayOrder) {
    const CColorAdapt adapt = Edited();
    ASSERT_TRUE(adapt.ChangesRows());
    Bytes rgb = RandomRow(3 * 999, 3);
    Bytes bgr = rgb;
    // Exchanging the first and third byte turns RGB into display order, and the same exchange
    // below brings the adapted RGB row into that order for comparison.
    for (std::size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
    Bytes fromRgb = Adapted(adapt, Row::Rgb, rgb);
    const Bytes fromBgr = Adapted(adapt, Row::Dib, bgr);
    // Guards the comparison: if nothing were adapted, the two rows would agree without proving
    // anything.
    EXPECT_NE(fromRgb, rgb);
    for (std::size_t i = 0; i < fromRgb.size(); i += 3) std::swap(fromRgb[i], fromRgb[i + 2]);
    EXPECT_EQ(fromRgb, fromBgr);
    // In place gives the same bytes.
    Adapt(adapt, Row::Dib, bgr.data(), bgr.data(), 999);
    EXPECT_EQ(bgr, fromBgr);
}

// Long rows go through the vector lookups where the processor has them; one pixel at a time is the
// plain loop. Every byte value in every channel, at every start and length around the 32-pixel groups.
TEST(ColorAdapt, LongRowsGiveTheBytesOfOnePixelAtATime) {
    const CColorAdapt adapt = Edited();
    for (Row kind : {Row::Rgb, Row::Dib, Row::Cmyk, Row::Lab}) {
        const int bpp = BytesPerPixel(kind);
        Bytes in(std::size_t(300 * bpp));
        // Neighbouring pixels differ by 7, which is odd, so 256 pixels in a row take every byte
        // value once and 300 pixels cover them all. Pixel 37 gives 259, stored as 3. The offset of
        // 64 per channel keeps the channels apart, so a table applied to the wrong one shows.
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = BYTE((i / std::size_t(bpp)) * 7 + (i % std::size_t(bpp)) * 64);
        const Bytes random = RandomRow(in.size(), 5);
        for (const Bytes& row : {in, random}) {
            // The reference row is built with a count of 1, which never fills a group of 32
            // pixels.
            Bytes single(row.size());
            for (int p = 0; p < 300; ++p)
                Adapt(adapt, kind, row.data() + p * bpp, single.data() + p * bpp, 1);
            for (int start : {0, 1, 5}) {
                // The lengths lie just below, at and above one group, at two full groups, and at
                // 95 = 2 * 32 + 31 and 250 = 7 * 32 + 26, which leave long tails. The furthest end
                // is pixel 5 + 250 = 255 of 300, so there is always a byte behind the row to look
                // at.
                for (int count : {31, 32, 33, 64, 95, 250}) {
                    // The filler marks bytes that no call has written, so a vector store running
                    // past the last pixel is noticed.
                    Bytes out(row.size(), 0xA5);
                    Adapt(adapt, kind, row.data() + start * bpp, out.data() + start * bpp, count);
                    const auto from = std::size_t(start * bpp), to = std::size_t((start + count) * bpp);
                    ASSERT_TRUE(std::equal(out.begin() + std::ptrdiff_t(from), out.begin() + std::ptrdiff_t(to),
                                           single.begin() + std::ptrdiff_t(from)))
                        << "kind " << int(kind) << " start " << start << " count " << count;
                    ASSERT_EQ(out[to], 0xA5) << "past the row";
                    Bytes inPlace = row;
                    // In place, a group must be read completely before any of it is written back,
                    // and the result has to match the reference again.
                    Adapt(adapt, kind, inPlace.data() + from, inPlace.data() + from, count);
                    ASSERT_TRUE(std::equal(inPlace.begin() + std::ptrdiff_t(from), inPlace.begin() + std::ptrdiff_t(to),
                                           single.begin() + std::ptrdiff_t(from)));
                }
            }
        }
    }
}

// Chunks and files

void PutWord(std::string& out, std::uint32_t v) {
    // Writes the lowest byte first whatever the byte order of the machine; 0x10002 becomes 02 00
    // 01 00.
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}

// A file of the given type and version holding one chunk of the given data.
std::string FileBytes(const std::string& chunk, std::uint32_t tag = TAG_COLORADAPT,
                      std::uint32_t type = COLORADAPT_FILE_TYPE, std::uint32_t version = COLORADAPT_FILE_VERSION) {
    // The file header takes 16 bytes: the four letters, type, version and a zero word. The chunk's
    // tag and size take 8 more, so the data starts at offset 24, which the tests that cut files
    // depend on.
    std::string bytes = "CTAG";
    PutWord(bytes, type);
    PutWord(bytes, version);
    PutWord(bytes, 0);
    PutWord(bytes, tag);
    PutWord(bytes, std::uint32_t(chunk.size()));
    return bytes + chunk;
}

// The chunk of values and curves, each curve as (x, y) points.
std::string ChunkBytes(std::vector<std::int32_t> values, const std::vector<std::vector<std::int32_t>>& curves) {
    std::string chunk;
    // A negative value is stored as its two's complement, so -5 becomes FB FF FF FF.
    for (std::int32_t v : values) PutWord(chunk, std::uint32_t(v));
    for (const auto& points : curves) {
        // The stored count is in points, each of which takes two words. An empty list therefore
        // writes a count of 0 and nothing else.
        PutWord(chunk, std::uint32_t(points.size() / 2));
        for (std::int32_t v : points) PutWord(chunk, std::uint32_t(v));
    }
    return chunk;
}

const std::vector<std::vector<std::int32_t>> kStraight = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};

class ColorAdaptFile : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        // The counter gives each file a name of its own, so a test can write many files without
        // replacing earlier ones.
        const std::string path = m_dir.file("t" + std::to_string(m_count++) + ".qcc");
        // The stream is a temporary that is flushed and closed at the end of this statement,
        // before the caller gets the path and opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TempDir m_dir;
    int m_count = 0;
};

TEST_F(ColorAdaptFile, SavedAndLoadedKeepsEveryValueAndRow) {
    const std::string path = m_dir.file("edit.qcc");
    const CColorAdapt saved = Edited();
    // Starts at -1 so that the 0 expected afterwards must have been written by a successful call.
    int error = -1;
    ASSERT_TRUE(SaveColorAdaptFile(path.c_str(), saved, &error));
    EXPECT_EQ(error, 0);
    CColorAdapt loaded;
    ASSERT_TRUE(LoadColorAdaptFile(path.c_str(), &loaded, &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(loaded == saved);
    EXPECT_TRUE(loaded.IsActive());
    for (Row kind : {Row::Rgb, Row::Cmyk, Row::Lab}) {
        const Bytes in = RandomRow(std::size_t(64 * BytesPerPixel(kind)), 11);
        EXPECT_EQ(Adapted(loaded, kind, in), Adapted(saved, kind, in));
    }
    // Saving what was loaded gives the same file.
    const std::string again = m_dir.file("again.qcc");
    ASSERT_TRUE(SaveColorAdaptFile(again.c_str(), loaded));
    EXPECT_EQ(Read(again), Read(path));
    // The four letters of the container are followed by the type word, which reads as TUNE with
    // its lowest byte first.
    EXPECT_EQ(Read(path).substr(0, 8), std::string("CTAGTUNE"));

    // An inactive adaptation keeps its flag too.
    CColorAdapt inactive = saved;
    // Comes after all setters, so the flag is off although the values are not neutral; the file
    // has to store it and not derive it from the values.
    inactive.SetActive(FALSE);
    ASSERT_TRUE(SaveColorAdaptFile(path.c_str(), inactive));
    ASSERT_TRUE(LoadColorAdaptFile(path.c_str(), &loaded));
    EXPECT_TRUE(loaded == inactive);
}

TEST_F(ColorAdaptFile, OlderAndLaterChunksAreReadAsFarAsKnown) {
    // Begins with edited values, so anything the short chunk does not mention has to be reset by
    // the load and cannot be left over.
    CColorAdapt adapt = Edited();
    // The active flag alone: neutral values, the flag kept.
    ASSERT_TRUE(LoadColorAdaptFile(Write(FileBytes(ChunkBytes({1}, {}))).c_str(), &adapt));
    EXPECT_TRUE(adapt.IsNeutral());
    EXPECT_TRUE(adapt.IsActive());
    EXPECT_EQ(Adapted(adapt, Row::Rgb, {1, 2, 3}), (Bytes{1, 2, 3}));

    // A later version's fields after the curves are passed over; one-point curves are flat.
    const std::string later = ChunkBytes({0, 10, 0, 0, 0, -5, 0}, {{0, 0, 255, 255}, {100, 50}, {0, 0, 255, 255}}) +
                              std::string("future fields");
    ASSERT_TRUE(LoadColorAdaptFile(Write(FileBytes(later)).c_str(), &adapt));
    int b, c, cr, mg, yb;
    adapt.LookupGetHellKontr(&b, &c);
    adapt.LookupGetFarbBalance(&cr, &mg, &yb);
    // The words of the chunk are the active flag, brightness, contrast, the three balance values
    // and the one-curve flag. Here the flag is 0, brightness 10 and yellow-blue -5.
    EXPECT_EQ((std::vector<int>{b, c, cr, mg, yb}), (std::vector<int>{10, 0, 0, 0, -5}));
    EXPECT_FALSE(adapt.IsActive()) << "the stored flag, not the values, says whether it is in effect";
    CGradation g;
    adapt.LookupGetGradation(&g);
    EXPECT_EQ(g.GetCurve(1).GetCount(), 1);
    EXPECT_FALSE(g.GetOneCurve());
}

TEST_F(ColorAdaptFile, DamagedAndGarbledFilesAreRefusedAndChangeNothing) {
    const std::vector<std::int32_t> values = {1, 10, 20, 30, 40, 50, 0};
    // Replaces one of the seven words and leaves the rest valid, so a refusal can only come from
    // that word. Index 1 is brightness, 5 is yellow-blue and 6 the one-curve flag.
    auto with = [&](int index, std::int32_t v) {
        std::vector<std::int32_t> changed = values;
        changed[std::size_t(index)] = v;
        return ChunkBytes(changed, kStraight);
    };
    const std::string good = ChunkBytes(values, kStraight);
    struct Case {
        const char* name;
        std::string file;
        int error;
    };
    // The code tells the reasons apart: a path error when the file as a whole is not of a readable
    // type or version, a format error for values or a chunk that break the rules, and a damage
    // error when the data ends before what it announces.
    std::vector<Case> cases = {
        {"brightness above 100", FileBytes(with(1, 101)), TAGFILE_ERR_FORMAT},
        {"yellow-blue below -100", FileBytes(with(5, -101)), TAGFILE_ERR_FORMAT},
        {"one-curve flag 2", FileBytes(with(6, 2)), TAGFILE_ERR_FORMAT},
        {"no points", FileBytes(ChunkBytes(values, {{0, 0, 255, 255}, {}, {0, 0, 255, 255}})), TAGFILE_ERR_FORMAT},
        {"x not rising", FileBytes(ChunkBytes(values, {{0, 0, 50, 9, 50, 10}, {0, 0}, {0, 0}})), TAGFILE_ERR_FORMAT},
        {"y beyond 255", FileBytes(ChunkBytes(values, {{0, 0, 255, 256}, {0, 0}, {0, 0}})), TAGFILE_ERR_FORMAT},
        {"negative x", FileBytes(ChunkBytes(values, {{-1, 0}, {0, 0}, {0, 0}})), TAGFILE_ERR_FORMAT},
        {"5 bytes", FileBytes(good.substr(0, 5)), TAGFILE_ERR_FORMAT},
        {"values without curves", FileBytes(good.substr(0, 28)), TAGFILE_ERR_DAMAGED},
        {"3 bytes", FileBytes(good.substr(0, 3)), TAGFILE_ERR_FORMAT},
        {"another chunk", FileBytes(good, TAG_STRING), TAGFILE_ERR_FORMAT},
        {"a job file", FileBytes(good, TAG_COLORADAPT, 0x20424F4A, 0x10005), TAGFILE_ERR_PATH},
        {"a newer version", FileBytes(good, TAG_COLORADAPT, COLORADAPT_FILE_TYPE, 0x10002), TAGFILE_ERR_PATH},
        {"empty", "", TAGFILE_ERR_PATH},
    };
    // A point count far beyond the chunk must not be followed.
    std::string huge = good;
    // Offset 28 lies behind the seven words and holds the point count of the first curve. A count
    // of 255 would need 255 * 8 = 2040 bytes, but the whole chunk has only 88.
    std::memcpy(huge.data() + 28, "\xFF\x00\x00\x00", 4);
    cases.push_back({"255 points in a short chunk", FileBytes(huge), TAGFILE_ERR_DAMAGED});
    std::string tooMany = good;
    // The bytes spell 257. The x values must rise within 0 to 255, so a curve has room for at most
    // 256 points and the count is refused as such.
    std::memcpy(tooMany.data() + 28, "\x01\x01\x00\x00", 4);
    cases.push_back({"257 points", FileBytes(tooMany), TAGFILE_ERR_FORMAT});
    // Every cut of a valid file inside the chunk's data: the chunk runs past the end of the file.
    const std::string whole = FileBytes(good);
    // The whole file is 24 + 88 = 112 bytes long. Cuts at 16, 19 and 22 fall into the chunk's tag
    // and size, where the exact code is left open; a 0 in the case stands for any error.
    for (std::size_t cut = 16; cut < whole.size(); cut += 3)
        cases.push_back({"cut", whole.substr(0, cut), cut < 24 ? 0 : TAGFILE_ERR_DAMAGED});

    const CColorAdapt before = Edited();
    for (const Case& c : cases) {
        // Each case loads over a copy of edited values, which must come back unchanged: nothing
        // may be stored until the entire file has been accepted.
        CColorAdapt adapt = before;
        int error = 0;
        EXPECT_FALSE(LoadColorAdaptFile(Write(c.file).c_str(), &adapt, &error)) << c.name << " " << c.file.size();
        EXPECT_TRUE(adapt == before) << c.name;
        if (c.error) EXPECT_EQ(error, c.error) << c.name << " " << c.file.size();
        else EXPECT_NE(error, 0) << c.name << " " << c.file.size();
    }
    CColorAdapt adapt = before;
    // The error pointer is left out here, so a failure has to be reported by the return value
    // alone.
    EXPECT_FALSE(LoadColorAdaptFile(m_dir.file("missing.qcc").c_str(), &adapt));
    EXPECT_TRUE(adapt == before);
}

TEST_F(ColorAdaptFile, ASaveReplacesTheFileWholeOrFails) {
    const std::string path = m_dir.file("kept.qcc");
    ASSERT_TRUE(SaveColorAdaptFile(path.c_str(), Edited()));
    ASSERT_TRUE(SaveColorAdaptFile(path.c_str(), CColorAdapt()));
    // Holds the edits of the first save, so equality with a new object proves that the second save
    // replaced them and that the load took effect.
    CColorAdapt loaded = Edited();
    ASSERT_TRUE(LoadColorAdaptFile(path.c_str(), &loaded));
    EXPECT_TRUE(loaded == CColorAdapt());
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()), std::filesystem::directory_iterator()), 1);
    int error = 0;
    // The folder of the target does not exist and is not created; the save fails with a path
    // error.
    EXPECT_FALSE(SaveColorAdaptFile(m_dir.file("no/folder.qcc").c_str(), Edited(), &error));
    EXPECT_EQ(error, TAGFILE_ERR_PATH);
}

}  // namespace
