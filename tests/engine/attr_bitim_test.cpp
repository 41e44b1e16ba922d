// The bitmap image over fixture bitmaps: physical size, sizing, what it registers in a budget, colour
// conversion after a reduction and before anything else, rendering turned images under small grants,
// from a middle row and as cropped clones, and cancel.
#include "engine/attr_bitim.h"

#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "engine/memory_budget.h"
#include "platform/base/progress.h"
#include "platform/image/bitim_base.h"
#include "tests/engine/bitim_fixture.h"
#include "tests/engine/memory_img.h"

#include <cstring>
#include <vector>

namespace {

using Rows = std::vector<std::vector<BYTE>>;

// Render drives one complete rendering and copies its rows out, so the tests compare plain
// vectors. An image that refuses to begin gives no rows at all, while a row that fails in
// mid-rendering gives an empty vector at its place.
class AttrBitimTest : public BitimFixtureTest {
protected:
    // Every output row of a rendering (without a transform unless flag is set).
    static Rows Render(CAttrBitim& img, int flag = 0, const std::vector<int>& order = {}) {
        // BeginRender comes before GetChannelCount because it settles the channel count: a
        // four-channel source rendered to Lab delivers three. Asking earlier could give the wrong
        // row length.
        Rows rows;
        if (!img.BeginRender(nullptr, flag))
            return rows;
        CSize size;
        img.GetSize(&size);
        const std::size_t bytes = std::size_t(size.cx) * img.GetChannelCount();
        std::vector<int> ys = order;
        // The condition looks at order, not at ys, so filling ys does not end the loop. Without an
        // explicit order the rows run from 0 to the height less one.
        for (int y = 0; order.empty() && y < size.cy; ++y)
            ys.push_back(y);
        for (int y : ys) {
            const BYTE* p = img.GetRenderRow(y);
            // Rows are copied before the next one is requested, so the result does not depend on
            // how long the returned pointer stays good.
            rows.emplace_back(p ? std::vector<BYTE>(p, p + bytes) : std::vector<BYTE>());
        }
        img.EndRender();
        return rows;
    }

    ScopedConfigHome m_home;
};

TEST_F(AttrBitimTest, ComesOutAtItsPhysicalSizeAtTheJobsResolution) {
    const std::string path = Image(3000, 2000);  // 150 dots per inch
    struct Case { double resolution; CSize size; };
    // The output is source pixels times job resolution over 150. At 75 the 3000 pixels become 3000
    // * 75 / 150 = 1500, and at 100 the height of 2000 becomes 1333.3, which comes out as 1333.
    for (const Case& c : {Case{75, {1500, 1000}}, Case{300, {6000, 4000}}, Case{100, {2000, 1333}}}) {
        CAttrBitim img(Importer(), path.c_str(), c.resolution, nullptr);
        CSize size;
        img.GetSize(&size);
        EXPECT_EQ(size, c.size) << c.resolution;
    }
    // Without a job resolution the size stays at the source pixels.
    CAttrBitim plain(Importer(), path.c_str(), nullptr);
    CSize size;
    plain.GetSize(&size);
    EXPECT_EQ(size, CSize(3000, 2000));
    EXPECT_EQ(plain.GetName(), "a.fix");
    EXPECT_EQ(plain.GetFileName(), "Fixture, test pattern");  // the description, not the path
    EXPECT_EQ(plain.GetSourceName(), path.c_str());
    EXPECT_TRUE(plain.IsValid());
}

TEST_F(AttrBitimTest, AnImageTheImporterCannotReadIsInvalidAndEmpty) {
    CAttrBitim img(Importer(), m_files.file("missing.fix").c_str(), 300, nullptr);
    EXPECT_FALSE(img.IsValid());
    CSize size;
    img.GetSize(&size);
    EXPECT_EQ(size, CSize(0, 0));
    EXPECT_EQ(img.GetFileName(), "");
    img.EndRender();  // safe without a rendering
    // A failed image still takes the calls of a normal rendering and simply yields no rows.
    EXPECT_TRUE(Render(img).empty());
}

TEST_F(AttrBitimTest, SetSizeKeepsTheAspectOfTheCropWhenAsked) {
    CAttrBitim img(Importer(), Image(1000, 700).c_str(), nullptr);
    CRect crop(100, 50, 900, 650);  // 800 x 600
    img.SetCrop(1, &crop);
    // With the last argument 1 the width decides: 400 / 800 is 0.5, so the height is 600 * 0.5 =
    // 300 and the 999 is ignored. The 800 x 600 of the crop counts here, not the 1000 x 700 of the
    // bitmap.
    img.SetSize(400, 999, 1);
    CSize size;
    img.GetSize(&size);
    EXPECT_EQ(size, CSize(400, 300));
    EXPECT_DOUBLE_EQ(img.GetScaleX(), 0.5);
    // With 0 both numbers are taken as given, and the aspect may change.
    img.SetSize(400, 999, 0);
    img.GetSize(&size);
    EXPECT_EQ(size, CSize(400, 999));
    // 999 * 0.5 is 499.5 and comes out as 499, so the fraction is dropped, not rounded up.
    img.Scale(0.5);
    img.GetSize(&size);
    EXPECT_EQ(size, CSize(200, 499));
}

TEST_F(AttrBitimTest, RegistersItsFixedBytesAndItsTurnedSource) {
    CAttrBitim img(Importer(), Image(1000, 500).c_str(), nullptr);
    img.SetSize(2000, 1000, 1);
    CMemoryBudget budget;
    // Without an owner passed in, the image registers under its own address.
    img.SetMemoryBudget(&budget, nullptr);
    ASSERT_EQ(budget.GetConsumers().size(), 1u);
    // The width terms belong to different sides: 3 and 4 bytes per source pixel of width 1000, 12
    // per output pixel of width 2000. Doubling the output makes the two widths differ, so a mix-up
    // would change the sum.
    EXPECT_EQ(budget.GetConsumers()[0]->fixed, 3 * 1000 + 12 * 2000 + 4 * 1000 + 134072);
    EXPECT_EQ(budget.GetConsumers()[0]->owner, &img);

    CAttrBitim turned(Importer(), Image(1000, 500).c_str(), nullptr);
    turned.SetRotation(90);
    CMemoryBudget shared;
    // A turned image registers twice: its fixed bytes and the store for its turned source. The
    // second argument names another owner, and both entries must carry it.
    turned.SetMemoryBudget(&shared, &img);
    ASSERT_EQ(shared.GetConsumers().size(), 2u);
    // After the quarter turn a row is 500 pixels wide, so the width terms use 500 instead of 1000.
    EXPECT_EQ(shared.GetConsumers()[0]->fixed, 3 * 500 + 12 * 500 + 4 * 500 + 134072);
    // The weight is the whole turned source, 500 * 1000 pixels of 3 bytes.
    EXPECT_EQ(shared.GetConsumers()[1]->weight, 500 * 1000 * 3);
    for (const auto& r : shared.GetConsumers())
        EXPECT_EQ(r->owner, &img);
}

// A CMYK source converted to Lab: the reduced image converts its resampled rows, any other converts its
// source rows before resampling. Both are checked against the pipeline put together by hand.
TEST_F(AttrBitimTest, ConvertsAtTheSmallerResolution) {
    struct Case { CSize source, output; bool reduced; };
    // The third case halves the width alone. It has half the pixels of its source but does not
    // count as reduced, so the conversion still comes before the resampling.
    const Case cases[] = {{{200, 200}, {100, 100}, true}, {{100, 100}, {200, 100}, false}, {{100, 100}, {50, 100}, false}};
    for (const Case& c : cases) {
        const std::string path = Image(c.source.cx, c.source.cy, 4, 1);
        CAttrBitim img(Importer(), path.c_str(), nullptr);
        img.SetSize(c.output.cx, c.output.cy, 0);
        // A null target with the flag set asks for Lab, hence the three output channels from a
        // four-channel source.
        ASSERT_TRUE(img.BeginRender(nullptr, 1));
        EXPECT_EQ(img.IsReduced(), c.reduced);
        EXPECT_EQ(img.GetChannelCount(), 3);
        EXPECT_EQ(img.GetSourceRowChannels(), c.reduced ? 4 : 3);
        // The buffer holds one converted row on the side where the conversion takes place. In the
        // first case that is the output, 3 * 100 = 300 bytes; in the second it is the source, also
        // 300, although an output row takes 600.
        EXPECT_EQ(img.GetConvertBufferSize(), std::size_t(3) * (c.reduced ? c.output.cx : c.source.cx));
        Rows rows;
        for (int y = 0; y < c.output.cy; ++y) {
            const BYTE* p = img.GetRenderRow(y);
            ASSERT_NE(p, nullptr);
            rows.emplace_back(p, p + 3 * c.output.cx);
        }
        img.EndRender();

        // The expected rows come from the same building blocks, but the order of conversion and
        // scaling is chosen here by the test.
        CImageProfile profile;
        profile.SetCmyk(4);
        CColorTransform lab(&profile, nullptr, nullptr, 0);
        CBitimBase bits(Importer(), path.c_str(), nullptr);
        ASSERT_TRUE(bits.OpenBits());
        // The scaler works on whatever precedes it: raw CMYK with four channels if the conversion
        // follows, Lab with three if it is already done.
        const int ch = c.reduced ? 4 : 3;
        std::vector<BYTE> source(std::size_t(c.source.cx) * c.source.cy * ch);
        for (int y = 0; y < c.source.cy; ++y) {
            BYTE* to = source.data() + std::size_t(y) * c.source.cx * ch;
            if (c.reduced)
                std::copy_n(bits.GetRowAddress(y), std::size_t(c.source.cx) * 4, to);
            else
                lab.TransformRow(bits.GetRowAddress(y), to, c.source.cx);
        }
        MemoryImg memory(c.source.cx, c.source.cy, ch, source);
        CRowScaler scaler(&memory, c.source.cx, c.output.cx, c.source.cy, c.output.cy, 1);
        std::vector<BYTE> expected(std::size_t(c.output.cx) * 3);
        for (int y = 0; y < c.output.cy; ++y) {
            const BYTE* p = scaler.GetRow(y);
            ASSERT_NE(p, nullptr);
            if (c.reduced)
                lab.TransformRow(p, expected.data(), c.output.cx);
            else
                std::copy_n(p, expected.size(), expected.data());
            // The comparison is exact, with no tolerance, so a conversion on the other side of the
            // scaler shows up wherever the two orders round differently.
            ASSERT_EQ(rows[std::size_t(y)], expected) << c.output.cx << " row " << y;
        }
    }
}

TEST_F(AttrBitimTest, WithoutATransformRowsPassUnconverted) {
    CAttrBitim img(Importer(), Image(30, 20).c_str(), nullptr);
    const Rows rows = Render(img);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(img.GetChannelCount(), 3);
    // At unchanged size and without a transform the fixture's bytes must come through as they are.
    // The first pixel of row 7 has 13 * 7 + 29 * 2 = 149 in its third channel.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(rows[7][std::size_t(x) * 3 + 2], FixturePixel(x, 7, 2));
}

TEST_F(AttrBitimTest, ATurnedImageRendersTheSameUnderASmallGrantAndFromAMiddleRow) {
    for (int degrees : {90, 180, 270}) {
        CAttrBitim whole(Importer(), Image(60, 40).c_str(), nullptr);
        CRect crop(5, 3, 55, 38);
        whole.SetCrop(1, &crop);
        whole.SetRotation(degrees);
        // The height of 0 plays no part, since the aspect flag derives it from the width. The odd
        // width of 83 makes the scaling uneven, so rows taken from the wrong place are unlikely to
        // match.
        whole.SetSize(83, 0, 1);
        const Rows expected = Render(whole);
        ASSERT_FALSE(expected.empty());

        // The copy takes over crop, rotation and size, and the first rendering, made without a
        // budget, serves as the reference.
        CAttrBitim small(whole);
        CMemoryBudget budget;
        small.SetMemoryBudget(&budget, nullptr);
        budget.Activate(&small);
        // The fixed demands and three rotated rows.
        std::int64_t fixed = 0;
        for (const auto& r : budget.GetConsumers())
            fixed += r->fixed;
        // The crop is 50 x 35, so after 90 or 270 degrees a row has 35 pixels, 105 bytes, and 315
        // bytes hold three of them. At 180 degrees a row has 50 pixels, 150 bytes, and the same
        // grant holds just two.
        budget.Distribute(fixed + 3 * 35 * 3);
        EXPECT_EQ(Render(small), expected) << degrees;

        CSize size;
        whole.GetSize(&size);
        // Starting in the middle and then jumping to the last row shows that a row does not depend
        // on its predecessors having been requested. It also renders the same object a second time
        // after EndRender.
        const std::vector<int> order = {size.cy / 2, size.cy / 2 + 1, size.cy - 1};
        const Rows tail = Render(small, 0, order);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(tail[i], expected[std::size_t(order[i])]) << degrees << " row " << order[i];
    }
}

TEST_F(AttrBitimTest, ACroppedCloneShowsThatPartOfTheOutput) {
    for (int degrees : {0, 90, 180, 270}) {
        CAttrBitim img(Importer(), Image(40, 30).c_str(), nullptr);
        CRect crop(4, 2, 36, 27);
        img.SetCrop(1, &crop);
        img.SetRotation(degrees);
        const Rows all = Render(img);
        // The part is given in output pixels, after crop and turn. The crop of 32 x 25 turns into
        // 25 x 32, and a part ending at 11 and 19 lies inside both.
        const CRect part(3, 5, 11, 19);
        std::unique_ptr<CAbstImg> clone = img.CloneCropped(part);
        EXPECT_EQ(clone->GetProfile(), img.GetProfile());
        CSize size;
        clone->GetSize(&size);
        ASSERT_EQ(size, CSize(part.Width(), part.Height())) << degrees;
        const Rows rows = Render(static_cast<CAttrBitim&>(*clone));
        for (int y = 0; y < part.Height(); ++y) {
            const auto& row = all[std::size_t(part.top + y)];
            // Three bytes per pixel: columns 3 to 11 are bytes 9 to 33 of the full row.
            EXPECT_EQ(rows[std::size_t(y)], std::vector<BYTE>(row.begin() + part.left * 3, row.begin() + part.right * 3))
                << degrees << " row " << y;
        }
    }
}

int g_pollsLeft = 0;
// A nonzero result lets the work go on and 0 stops it. Once the counter has reached 0 it runs on
// into negative numbers, so the answer stays 0 for later polls.
int AbortAfterPolls(void*, int) { return g_pollsLeft-- > 0; }

TEST_F(AttrBitimTest, ACancelGivesANullRow) {
    CAttrBitim img(Importer(), Image(30, 20).c_str(), nullptr);
    CProgress progress(nullptr, AbortAfterPolls);
    // The large allowance keeps the callback from stopping the first row, however often it is
    // polled there.
    g_pollsLeft = 1000;
    img.SetProgress(&progress, 0);
    ASSERT_TRUE(img.BeginRender(nullptr, 0));
    EXPECT_NE(img.GetRenderRow(0), nullptr);
    g_pollsLeft = 0;
    EXPECT_EQ(img.GetRenderRow(1), nullptr);
    // A cancelled rendering is ended like any other.
    img.EndRender();
}

TEST_F(AttrBitimTest, ReportsTheEmbeddedProfileAndTheImportOptions) {
    CBitimParmsDescr options(8);
    const std::uint32_t width = 25;
    // The fixture importer takes a replacement width from bytes 4 to 7 of the options, which is
    // why the source reports 25 although its file says 30.
    std::memcpy(options.GetData() + 4, &width, 4);
    CAttrBitim img(Importer(), Image(30, 20, 3, 0, 200).c_str(), &options);
    EXPECT_EQ(img.HasEmbeddedProfile(), 1);
    EXPECT_FALSE(img.GetEmbeddedProfileName().IsEmpty());
    CSize size;
    img.GetSourceSize(&size);
    EXPECT_EQ(size, CSize(25, 20));
    // The caller owns the returned options and has to delete them.
    std::unique_ptr<CBitimParmsDescr> copy(img.GetImportOptions());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy->GetData(), options.GetData(), 8), 0);
    EXPECT_EQ(img.CanEditImportOptions(), 0);
    EXPECT_EQ(img.EditImportOptions(), 1);  // no dialog: the same options, applied again

    // A second file name keeps the first image's file from being overwritten while that image is
    // still alive.
    CAttrBitim plain(Importer(), Image(30, 20, 3, 0, 0, "b.fix").c_str(), nullptr);
    EXPECT_EQ(plain.HasEmbeddedProfile(), 0);
    EXPECT_EQ(plain.GetImportOptions(), nullptr);
}

}  // namespace
