/*
 * Checks the base image class through a small subclass that holds just enough state to drive it:
 * source size, scale, crop, rotation and colour model. The rendering and file methods of that
 * subclass are stubs, so what gets tested is geometry, profile ownership, copying and the event
 * callback. Geometry goes from output coordinates through the scale to pixels of the turned crop,
 * and from there back to source pixels. Profile tests follow the reference count as images are
 * copied, tiled and destroyed. The event callback is shared by all images, so its test removes it
 * at the end.
 */
#include "engine/abst_img.h"

#include "engine/memory_budget.h"
#include "colormgmt/image_profile.h"
#include "platform/color/profile_base.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace {

// A concrete image with a source size, crop, rotation and scale, enough for the base behaviour.
class TestImg : public CAbstImg {
public:
    explicit TestImg(CSize source = {120, 80}, double scale = 1.0, int model = IMG_MODEL_RGB, int channels = 3)
        : m_source(source), m_scale(scale), m_model(model), m_channels(channels) {}
    TestImg(const TestImg&) = default;

    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<TestImg>(*this); }
    CString GetSourceName() const override { return "test"; }
    // rOut is in output pixels relative to the turned crop. It is first divided by the scale, then
    // ApplySubCrop narrows the clone's crop to that part. The copy constructor alone gives the
    // clone a profile of its own, so it is ApplySubCrop that makes it share this image's profile.
    std::unique_ptr<CAbstImg> CloneCropped(const CRect& rOut) const override {
        CRect r;
        MapRectToPixels(rOut, &r);
        auto clone = std::make_unique<TestImg>(*this);
        ApplySubCrop(clone.get(), r);
        return clone;
    }
    // Width and height swap for 90 and 270, where the remainder by 180 is 90, and stay for 0 and
    // 180.
    void GetCroppedSize(CSize* out) const override {
        CRect c;
        GetCrop(&c);
        *out = m_rotation % 180 ? CSize(c.Height(), c.Width()) : c.Size();
    }
    void GetSourceSize(CSize* out) const override { *out = m_source; }
    void GetSize(CSize* out) const override { *out = CSize(0, 0); }
    int Save(CTagFile&, int) override { return 0; }
    int Load(CTagFile&) override { return 0; }
    int BeginRender(const CProfileBase*, int) override { return 0; }
    void EndRender() override {}
    const BYTE* GetRenderRow(int) override { return nullptr; }
    int IsValid() const override { return 1; }
    // A null r changes only the switch and leaves the stored rectangle as it was.
    void SetCrop(int enable, const CRect* r) override {
        m_cropped = enable != 0;
        if (r)
            m_crop = *r;
    }
    // With cropping off the base answers: it returns 0 and fills in the whole source, as
    // CopyTakesSettingsButNoRenderingState checks.
    int GetCrop(CRect* out) const override {
        if (!m_cropped)
            return CAbstImg::GetCrop(out);
        *out = m_crop;
        return 1;
    }
    double GetScaleX() const override { return m_scale; }
    double GetScaleY() const override { return m_scale; }
    void SetRotation(int degrees) override { m_rotation = degrees; }
    int GetRotation() const override { return m_rotation; }
    int GetColorModel() const override { return m_model; }
    int GetChannelCount() const override { return m_channels; }

    void SetName(const char* name) { m_name = name; }
    // Writes the base's error field directly, so that a test can show that a copy does not take it
    // over.
    void SetError(int error) { m_error = error; }

private:
    CSize m_source;
    double m_scale;
    int m_model, m_channels;
    int m_rotation = 0;
    bool m_cropped = false;
    CRect m_crop;
};

// Scale is output pixels per source pixel. Left and top are rounded down and right and bottom up,
// so partly covered source pixels count. With scale 2, 1 to 3 becomes 0.5 to 1.5 and then 0 to 2;
// with 1.5, 1 to 4 becomes 0.67 to 2.67 and then 0 to 3. Negative edges round down too: -3 / 2 =
// -1.5 gives -2, not -1.
TEST(AbstImg, MapRectToPixelsCoversEveryContributingSourcePixel) {
    struct Case { double scale; CRect in, expected; };
    const Case cases[] = {
        {2.0, {1, 1, 3, 3}, {0, 0, 2, 2}},
        {0.5, {1, 1, 3, 3}, {2, 2, 6, 6}},
        {1.5, {1, 1, 4, 4}, {0, 0, 3, 3}},
        {2.0, {-3, -1, 5, 1}, {-2, -1, 3, 1}},
    };
    for (const Case& c : cases) {
        TestImg img({100, 100}, c.scale);
        CRect out;
        img.MapRectToPixels(c.in, &out);
        EXPECT_EQ(out, c.expected) << "scale " << c.scale;
    }
    // An image without output size has scale 0: the result saturates instead of overflowing.
    TestImg empty({100, 100}, 0.0);
    CRect out;
    // The left edge is 0 divided by 0 and has to come out as 0; the right edge, 2 divided by 0,
    // has to stop at the largest int.
    empty.MapRectToPixels(CRect(0, 1, 2, 3), &out);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.right, INT32_MAX);
}

// Source pixel of the output pixel (x, y) of a crop turned clockwise by the rotation.
std::pair<int, int> SourceOf(const CRect& crop, int rotation, int x, int y) {
    switch (rotation) {
    // With the crop (10, 20, 110, 70), output pixel (0, 0) shows source pixel (10, 69): the bottom
    // left corner moves to the top left.
    case 90: return {crop.left + y, crop.bottom - 1 - x};
    case 180: return {crop.right - 1 - x, crop.bottom - 1 - y};
    case 270: return {crop.right - 1 - y, crop.top + x};
    default: return {crop.left + x, crop.top + y};
    }
}

TEST(AbstImg, CropRectToSourceAtEveryRotation) {
    const CRect crop(10, 20, 110, 70);
    // The crop is 100 by 50, so the output is 50 by 100 at 90 and 270 degrees. These rectangles
    // fit into both shapes.
    const CRect rects[] = {{0, 0, 5, 10}, {3, 7, 40, 9}, {0, 0, 50, 50}};
    for (int rotation : {0, 90, 180, 270}) {
        TestImg img;
        img.SetRotation(rotation);
        for (const CRect& r : rects) {
            // The bounding box of the source pixels that the output pixels of r show.
            CRect expected(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const auto [sx, sy] = SourceOf(crop, rotation, x, y);
                    // The box starts inverted, so the first pixel sets all four edges. The + 1 is
                    // there because right and bottom lie one past the last pixel.
                    expected = CRect(std::min(expected.left, sx), std::min(expected.top, sy),
                                     std::max(expected.right, sx + 1), std::max(expected.bottom, sy + 1));
                }
            // The rectangle goes in as the whole crop and comes back as the part of it that r
            // shows, so it is set anew for each call.
            CRect result = crop;
            img.CropRectToSource(r, &result);
            EXPECT_EQ(result, expected) << "rotation " << rotation << ", r " << r.left << "," << r.top;
        }
    }
    TestImg img;
    img.SetRotation(90);
    CRect result = crop;
    img.CropRectToSource(CRect(0, 0, 5, 10), &result);
    // Output x 0 to 4 runs up from source row 69 to 65, and output y 0 to 9 runs from source
    // column 10 to 19.
    EXPECT_EQ(result, CRect(10, 65, 20, 70));
    img.SetRotation(45);
    result = crop;
    img.CropRectToSource(CRect(0, 0, 5, 10), &result);
    // An angle that is not a quarter turn leaves the rectangle untouched.
    EXPECT_EQ(result, crop);
}

TEST(AbstImg, CloneCroppedShowsThePartOfTheCrop) {
    TestImg img({200, 100}, 0.5);
    const CRect crop(20, 10, 120, 90);
    img.SetCrop(1, &crop);
    img.SetRotation(90);
    // At 90 degrees the 40 rows become source columns 20 to 60, and the 20 columns become the
    // lowest 20 rows of the crop, 70 to 90.
    auto tile = img.CloneCropped(CRect(0, 0, 10, 20));  // output pixels: source (0, 0, 20, 40) turned
    CRect tileCrop;
    ASSERT_TRUE(tile->GetCrop(&tileCrop));
    EXPECT_EQ(tileCrop, CRect(20, 70, 60, 90));
}

TEST(AbstImg, UpdateProfileByColourModel) {
    // extra counts the channels beyond those of the colour space: 5 channels in CMYK are 4 and 1
    // extra. The single-colour models get no signature, and their channel counts are not compared.
    struct Case { int model, channels; DWORD signature; int extra; };
    const Case cases[] = {
        {IMG_MODEL_RGB, 4, SIG_RGB, 1},        {IMG_MODEL_CMYK, 5, SIG_CMYK, 1},
        {IMG_MODEL_LAB, 3, SIG_LAB, 0},        {IMG_MODEL_NCOLOR, 6, SIG_XCLR, 0},
        {IMG_MODEL_BLACK, 1, ICC_NO_SIGNATURE, 0}, {IMG_MODEL_CYAN, 1, ICC_NO_SIGNATURE, 0},
        {IMG_MODEL_MAGENTA, 1, ICC_NO_SIGNATURE, 0}, {IMG_MODEL_YELLOW, 1, ICC_NO_SIGNATURE, 0},
    };
    ScopedConfigHome home;
    for (const Case& c : cases) {
        TestImg img({10, 10}, 1.0, c.model, c.channels);
        img.UpdateProfile();
        EXPECT_EQ(img.GetProfile()->GetSignature(), c.signature) << "model " << c.model;
        if (c.signature != ICC_NO_SIGNATURE) {
            EXPECT_EQ(img.GetProfile()->GetChannels(), c.channels) << "model " << c.model;
            EXPECT_EQ(img.GetProfile()->GetExtraChannels(), c.extra) << "model " << c.model;
        }
    }
    // A profile whose colour space is set is left alone.
    TestImg cmyk({10, 10}, 1.0, IMG_MODEL_CMYK, 4);
    cmyk.GetProfile()->SetLab(3);
    cmyk.UpdateProfile();
    EXPECT_EQ(cmyk.GetProfile()->GetSignature(), SIG_LAB);
}

// The profile's temporary file goes with the last profile object holding it, which shows when the
// shared profile is deleted.
TEST(AbstImg, CopiesOwnTheirProfileCroppedClonesShareIt) {
    TempDir dir;
    const std::string marker = dir.file("embedded.icc");
    WriteWholeFile(marker, "profile");

    auto img = std::make_unique<TestImg>();
    CImageProfile* shared = img->GetProfile();
    shared->SetTempFile(marker.c_str());
    EXPECT_EQ(shared->GetRefCount(), 1);

    // Clone and CloneCropped both start from the copy constructor. A plain copy ends with a
    // profile whose count is its own, so the count of the original's stays at 1.
    auto copy = img->Clone();
    EXPECT_NE(copy->GetProfile(), shared);
    EXPECT_EQ(copy->GetProfile()->GetRefCount(), 1);
    EXPECT_EQ(shared->GetRefCount(), 1);
    copy.reset();  // its own profile goes; the shared file is still held by the original's
    EXPECT_TRUE(std::filesystem::exists(marker));

    auto tile = img->CloneCropped(CRect(0, 0, 10, 10));
    EXPECT_EQ(tile->GetProfile(), shared);
    EXPECT_EQ(shared->GetRefCount(), 2);
    // shared stays usable after its first image is gone, because the tile still holds a reference.
    img.reset();  // one of two holders
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(marker));
    tile.reset();  // the last holder deletes the profile
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(AbstImg, SetProfileSharesTheNewAndDropsTheOld) {
    TestImg a, b;
    CImageProfile* first = a.GetProfile();
    // Setting the profile already held must leave the count at 1. Releasing it before taking the
    // new reference would delete the very object being set.
    a.SetProfile(first);
    EXPECT_EQ(first->GetRefCount(), 1);
    // a was the only holder of first, so first must not be used after this call.
    a.SetProfile(b.GetProfile());
    EXPECT_EQ(a.GetProfile(), b.GetProfile());
    EXPECT_EQ(b.GetProfile()->GetRefCount(), 2);
}

TEST(AbstImg, CopyTakesSettingsButNoRenderingState) {
    // Declared before the images, so it outlives the pointer to it that both of them keep.
    CMemoryBudget budget;
    TestImg img;
    img.SetName("poster");
    img.SetFileName("/data/poster.tif");
    img.SetSize(10, 20, 0);
    img.SetMemoryBudget(&budget, nullptr);
    img.SetError(105);
    TestImg copy(img);
    EXPECT_EQ(copy.GetName(), CString("poster"));
    EXPECT_EQ(copy.GetFileName(), CString("/data/poster.tif"));
    EXPECT_EQ(copy.GetKeepAspect(), 0);
    EXPECT_EQ(copy.GetMemoryBudget(), &budget);
    EXPECT_EQ(copy.GetErrorCode(), 0);
    EXPECT_EQ(copy.GetTransform(), nullptr);
    EXPECT_EQ(copy.IsRendering(), 0);
    EXPECT_TRUE(copy.IsKindOf(RUNTIME_CLASS(CAbstImg)));
    EXPECT_STREQ(RUNTIME_CLASS(CAbstImg)->m_lpszClassName, "CAbstImg");

    CRect whole;
    EXPECT_EQ(copy.GetCrop(&whole), 0);
    EXPECT_EQ(whole, CRect(0, 0, 120, 80));
}

// Answer logs the events it receives here and returns g_answer, so the test chooses the reply and
// can count the calls.
std::vector<unsigned> g_events;
CALLBACKRETURN g_answer = CALLBACK_CONTINUE;
CALLBACKRETURN Answer(unsigned event, std::intptr_t) {
    g_events.push_back(event);
    return g_answer;
}

TEST(AbstImg, ImageEventCallback) {
    CAbstImg::SetImageEventCallback(nullptr);
    EXPECT_EQ(CAbstImg::RaiseImageEvent(101, 0), 1);

    // Answers 1 and 2 let the operation go on (result 1), 0 and 3 do not (result 0). Answer 2 also
    // removes the callback, which stays false records.
    struct Case { int answer; int result; bool stays; };
    const Case cases[] = {{1, 1, true}, {2, 1, false}, {0, 0, true}, {3, 0, true}};
    for (const Case& c : cases) {
        g_events.clear();
        g_answer = CALLBACKRETURN(c.answer);
        CAbstImg::SetImageEventCallback(&Answer);
        EXPECT_EQ(CAbstImg::RaiseImageEvent(103, 0), c.result) << "answer " << c.answer;
        // After answer 2 nobody is asked any more: the second event gives 1, as with no callback
        // set, and g_events stays at one entry.
        EXPECT_EQ(CAbstImg::RaiseImageEvent(105, 0), c.stays ? c.result : 1) << "answer " << c.answer;
        EXPECT_EQ(g_events.size(), c.stays ? 2u : 1u) << "answer " << c.answer;
    }
    // The callback is static, so it would otherwise still be called for events raised by later
    // tests.
    CAbstImg::SetImageEventCallback(nullptr);
}

}  // namespace
