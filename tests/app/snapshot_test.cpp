// Snapshots: the store's stamped PNG files (round trip, out-of-date stamps, damaged and foreign
// files), the pool's limit, and pictures made from a bitmap image's rows or the store, turned
// like the image.
#include "app/item_draw.h"
#include "app/snapshot.h"

#include "app/snapshot_maker.h"
#include "app/snapshot_pool.h"
#include "app/snapshot_store.h"
#include "engine/attr_bitim.h"
#include "platform/image/imp_lib_mgr.h"
#include "platform/image/import_registry.h"
#include "dialogs/tool_wnd.h"
#include "engine/placed_img.h"
#include "platform/ui/dc.h"
#include "tests/engine/placed_fixtures.h"
#include "tests/app/snapshot_store_files.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Left half one colour, right half another.
QImage Halves(int width, int height, QRgb left, QRgb right) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? left : right);
    return image;
}

// The snapshot drawn over the whole of a white picture of width x height.
QImage Drawn(const CSnapshot& snapshot, int width, int height, DWORD rop = SRCCOPY) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachImage(&image);
    const CRect all(0, 0, width, height);
    // The destination and the clip are the same rectangle, so the whole picture is scaled to width
    // x height and nothing is cut off.
    EXPECT_TRUE(snapshot.Draw(&dc, all, all, rop));
    return image;
}

void SetModified(const std::string& path, std::int64_t seconds) {
    // Sets the access and the modification time alike, in whole seconds.
    utimbuf times{time_t(seconds), time_t(seconds)};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSnapshot::OpenPool();
        // A limit of 0 does not mean a pool that keeps nothing: a test below finds an entry in the
        // pool under this setting.
        CSnapshot::LimitPool(0);
        AfxSetImportRegistry(&m_registry);
    }
    void TearDown() override {
        // The registry is a member of the fixture, so the global pointer to it is cleared before
        // the fixture goes away.
        AfxSetImportRegistry(nullptr);
        CSnapshot::ClosePool();
    }

    // A file standing for an image, with a fixed modification time.
    std::string ImageFile(const std::string& name, const std::string& bytes = "image bytes") {
        const std::string path = home.dir().file(name);
        WriteWholeFile(path, bytes);
        // The time is fixed so that writing the same bytes again gives the same stamp; with the
        // current time a restored file would count as changed.
        SetModified(path, 1700000000);
        return path;
    }
    std::unique_ptr<CAttrBitim> Bitmap(const std::string& path) {
        CImpLib* importer = nullptr;
        int type = 0;
        // The importer is chosen from the file on disk, so the bitmap file has to be written
        // before this is called.
        m_registry.FindImporter(path.c_str(), &importer, &type);
        EXPECT_NE(importer, nullptr) << path;
        return std::make_unique<CAttrBitim>(importer, CString(path), nullptr);
    }

    ScopedConfigHome home;
    CImpLibMgr m_registry{nullptr};
};

const QRgb kBlue = qRgb(0, 0, 255), kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 160, 0), kYellow = qRgb(250, 240, 0);

TEST_F(SnapshotTest, AStoredPictureIsShownAndItsStampTellsWhetherTheFileChanged) {
    const std::string path = ImageFile("poster.tif");
    // The stamp is read from the image file itself, so picture and file agree until a test changes
    // one of them.
    WriteStoreFile(path, SNAPSHOT_KIND_SNAPSHOT, StoreFileBytes(Halves(40, 20, kBlue, kRed), StampOf(path)));

    EXPECT_FALSE(CSnapshot::IsOutOfDate(path.c_str(), SNAPSHOT_KIND_SNAPSHOT));
    EXPECT_TRUE(CSnapshot::IsOutOfDate(path.c_str(), SNAPSHOT_KIND_THUMBNAIL)) << "no thumbnail stored";
    std::filesystem::create_directory(home.dir().file("sub"));
    // The folder "sub" has to exist, since the system resolves its ".." while walking the path.
    // The store has to reduce this form to the same file as the plain path.
    const std::string roundabout = home.dir().path().string() + "/./sub//../poster.tif";
    EXPECT_FALSE(CSnapshot::IsOutOfDate(roundabout.c_str(), SNAPSHOT_KIND_SNAPSHOT)) << "any form of the path";

    CSnapshot snapshot(path.c_str());
    ASSERT_FALSE(snapshot.IsEmpty());
    EXPECT_EQ(snapshot.GetRawSize(), CSize(40, 20));
    // Drawn at twice its size, the picture has its colour border at column 40; the two points
    // checked lie well to each side of it.
    const QImage drawn = Drawn(snapshot, 80, 40);
    EXPECT_EQ(drawn.pixel(10, 10), kBlue);
    EXPECT_EQ(drawn.pixel(70, 30), kRed);

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"a later time", [&] { SetModified(path, 1700000005); }},
        {"another size at the same time", [&] { WriteWholeFile(path, "image bytes+"); SetModified(path, 1700000000); }},
        {"the file gone", [&] { std::filesystem::remove(path); }},
    };
    // Each round first rewrites the image with its original bytes and time, which makes the stored
    // stamp valid again. The store file itself is written once, above, so the changes don't add up
    // from round to round.
    for (const Change& change : changes) {
        ImageFile("poster.tif");
        ASSERT_FALSE(CSnapshot::IsOutOfDate(path.c_str(), SNAPSHOT_KIND_SNAPSHOT)) << change.what;
        change.apply();
        EXPECT_TRUE(CSnapshot::IsOutOfDate(path.c_str(), SNAPSHOT_KIND_SNAPSHOT)) << change.what;
    }
    // The stale picture is still shown by its path; only the stamp says it is out of date.
    EXPECT_FALSE(CSnapshot(path.c_str()).IsEmpty());
}

TEST_F(SnapshotTest, SeveralThreadsAskForStampsAndPicturesWhileTheFileIsUnloaded) {
    const std::string path = ImageFile("shared.tif");
    WriteStoreFile(path, SNAPSHOT_KIND_SNAPSHOT, StoreFileBytes(Halves(8, 8, kBlue, kRed), StampOf(path)));
    // The workers count mismatches, at most 4 x 100 x 2 = 800 of them, and the one check is made
    // on the main thread after they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                wrong += CSnapshot::IsOutOfDate(path.c_str(), SNAPSHOT_KIND_SNAPSHOT) ? 1 : 0;
                wrong += CSnapshot(path.c_str()).GetRawSize() == CSize(8, 8) ? 0 : 1;
            }
        });
    // Unloading while the workers read makes them go back to the store file again and again, so
    // loading, finding and dropping overlap. None of it may show as a missing picture or a stale
    // stamp.
    for (int i = 0; i < 100; ++i) CSnapshot::Unload(path.c_str());
    // The threads hold references to path and wrong, so they have to end before these go out of
    // scope.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SnapshotTest, DamagedOrForeignStoreFilesGiveNoPicture) {
    const std::string path = ImageFile("photo.tif");
    const CSnapshotStamp stamp = StampOf(path);
    const std::string good = StoreFileBytes(Halves(8, 8, kBlue, kRed), stamp);
    CSnapshotStamp foreign = stamp;
    // Size and time still match, so the path alone marks the picture as another file's.
    foreign.path += ".other";
    const std::string png = PngOf(Halves(8, 8, kBlue, kRed));

    std::string hugeHeader = png;
    // The whole header chunk is replaced, with a fresh CRC, so the file is refused for its size
    // and not for a checksum. The width bytes 0, 1, 0, 0 make 65536, the height is 8. The literal
    // holds zero bytes, hence the explicit length of 13.
    hugeHeader.replace(8, 25, Chunk("IHDR", std::string("\x00\x01\x00\x00\x00\x00\x00\x08\x08\x02\x00\x00\x00", 13)));
    hugeHeader.insert(kAfterHeader, StampChunks(stamp));
    std::string badCrc = good;
    // The last 12 bytes are the end chunk and the 4 before them a CRC, so the byte 20 from the end
    // lies in the data of the chunk before. Its stored CRC no longer fits.
    badCrc[badCrc.size() - 20] ^= 0x55;
    std::string longChunk = good;
    // This is the second byte of the first stamp chunk's length, so the length becomes more than 8
    // million, far past the end of the file.
    longChunk[kAfterHeader + 1] = '\x7F';
    std::string compressedPath = png;
    // The first byte after the keyword's zero is the compression flag, here 1 instead of 0.
    compressedPath.insert(kAfterHeader, Chunk("iTXt", std::string("Source") + '\0' + '\1' + '\0' + '\0' + '\0' + "x\x9c") +
                                            Chunk("tEXt", std::string("Source-Size") + '\0' + std::to_string(stamp.size)) +
                                            Chunk("tEXt", std::string("Source-Time") + '\0' + std::to_string(stamp.mtime)));
    // The path and size chunks are correct, which shows that a stamp missing just one part is
    // refused as a whole.
    std::string withoutTime = png;
    withoutTime.insert(kAfterHeader, Chunk("iTXt", std::string("Source") + '\0' + '\0' + '\0' + '\0' + '\0' + stamp.path) +
                                         Chunk("tEXt", std::string("Source-Size") + '\0' + std::to_string(stamp.size)));

    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a PNG", "GIF89a" + good.substr(6)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before the end chunk", good.substr(0, good.size() - 12)},
        {"a chunk's CRC wrong", badCrc},
        {"a chunk longer than the file", longChunk},
        {"a picture of 65536 pixels a side", hugeHeader},
        {"no time in the stamp", withoutTime},
        {"compressed path", compressedPath},
        {"another file's picture", StoreFileBytes(Halves(8, 8, kBlue, kRed), foreign)},
        {"no stamp", png},
    };
    for (const Case& c : cases) {
        WriteStoreFile(path, SNAPSHOT_KIND_SNAPSHOT, c.bytes);
        // The cases share one store path, so what the pool remembers from the round before is
        // dropped; otherwise it could answer for the new bytes.
        CSnapshot::Unload(path.c_str());
        EXPECT_TRUE(CSnapshot(path.c_str()).IsEmpty()) << c.what;
        EXPECT_TRUE(CSnapshot::IsOutOfDate(path.c_str(), SNAPSHOT_KIND_SNAPSHOT)) << c.what;
    }
    // No Unload comes before the next check: a sound file has to be found even though the refused
    // one before it had the same path.
    WriteStoreFile(path, SNAPSHOT_KIND_SNAPSHOT, good);
    EXPECT_FALSE(CSnapshot(path.c_str()).IsEmpty()) << "the fixture itself is sound";
}

TEST(SnapshotPoolTest, TheLimitDropsTheLeastRecentlyUsedAndUnloadDropsAFile) {
    // Each call makes a new picture, so the pool's entries share no pixels and are counted
    // separately.
    auto picture = [] { return std::make_shared<const QImage>(Halves(16, 16, kBlue, kRed)); };
    // An entry costs a fixed overhead and its pixels, here 16 x 16 x 4 = 1024 bytes.
    const std::size_t one = kSnapshotEntryOverhead + std::size_t(picture()->sizeInBytes());
    CSnapshotPool pool;
    // Room for two entries and a half: the third Put has to push one out, and the spare half shows
    // that a partial fit is not enough.
    pool.SetLimit(2 * one + one / 2);
    pool.Put("a", "/img/a.tif", picture());
    pool.Put("b", "/img/b.tif", picture());
    std::shared_ptr<const QImage> found;
    // This lookup makes "a" the most recently used, so "b" is the one to go although it was added
    // later.
    ASSERT_TRUE(pool.Find("a", &found));
    pool.Put("c", "/img/c.tif", picture());
    EXPECT_TRUE(pool.Find("a", &found)) << "used last, kept";
    EXPECT_FALSE(pool.Find("b", &found)) << "least recently used, dropped";
    EXPECT_TRUE(pool.Find("c", &found));
    EXPECT_EQ(pool.GetBytes(), 2 * one);

    // A null picture is a valid entry meaning that loading failed. Find then returns true with a
    // null pointer, which is different from returning false for an unknown key.
    pool.Put("failed", "/img/a.tif", nullptr);
    ASSERT_TRUE(pool.Find("failed", &found)) << "a remembered failure";
    EXPECT_EQ(found, nullptr);
    // Unload goes by file, not by key, so it drops both entries filed under a.tif and leaves "c".
    pool.Unload("/img/a.tif");
    EXPECT_FALSE(pool.Find("a", &found));
    EXPECT_FALSE(pool.Find("failed", &found));
    EXPECT_EQ(pool.GetCount(), 1u);

    // One byte less than an entry costs, so the remaining one has to go.
    pool.SetLimit(one - 1);
    EXPECT_EQ(pool.GetCount(), 0u) << "a lower limit trims at once";
    pool.Put("big", "/img/big.tif", picture());
    EXPECT_FALSE(pool.Find("big", &found)) << "larger than the whole pool";
}

TEST_F(SnapshotTest, ABitmapImageWithoutAStoredPictureIsAveragedFromItsRowsAndTurned) {
    // Left half red, right half a one-pixel checkerboard of black and white.
    const std::string path = home.dir().file("check.bmp");
    WriteBmp24(path, 64, 32, [](int x, int y) -> std::array<std::uint8_t, 3> {
        if (x < 32) return {255, 0, 0};
        const std::uint8_t v = (x + y) % 2 ? 255 : 0;
        return {v, v, v};
    });
    // Each 4 x 4 block of the checkerboard holds eight black and eight white pixels, and their
    // mean of 127.5 rounds up to 128. Picking single pixels instead of averaging would give pure
    // black or white.
    const QRgb grey = qRgb(128, 128, 128);
    std::unique_ptr<CAttrBitim> image = Bitmap(path);
    ASSERT_TRUE(image->IsValid());

    CSnapshot upright(image.get(), CSize(16, 16));
    ASSERT_FALSE(upright.IsEmpty());
    // 64 x 32 is fitted into the 16 x 16 box with its proportions kept, a quarter of its size each
    // way.
    EXPECT_EQ(upright.GetRawSize(), CSize(16, 8));
    const QImage flat = Drawn(upright, 16, 8);
    for (int y = 0; y < 8; ++y) {
        // Columns 7 and 8 lie on the two sides of the border: source column 32 is the start of
        // picture column 8, so no block mixes red with the checkerboard.
        EXPECT_EQ(flat.pixel(0, y), kRed);
        EXPECT_EQ(flat.pixel(7, y), kRed);
        EXPECT_EQ(flat.pixel(8, y), grey) << "each picture pixel is the mean of 4 x 4 source pixels";
        EXPECT_EQ(flat.pixel(15, y), grey);
    }

    image->SetRotation(90);
    CSnapshot turned(image.get(), CSize(16, 16));
    // The image now stands upright, so the 16 pixel limit applies to its height and the width
    // comes out as 8.
    ASSERT_EQ(turned.GetRawSize(), CSize(8, 16));
    const QImage standing = Drawn(turned, 8, 16);
    EXPECT_EQ(standing.pixel(4, 2), kRed) << "a quarter turn clockwise takes the left side to the top";
    EXPECT_EQ(standing.pixel(4, 13), grey);

    // Drawn with SRCAND over a coloured background, as the job view draws.
    QImage background(16, 8, QImage::Format_RGB32);
    background.fill(qRgb(0, 255, 255));
    {
        CDC dc;
        dc.AttachImage(&background);
        // The device context ends with this block, before the pixels are read.
        ASSERT_TRUE(upright.Draw(&dc, CRect(0, 0, 16, 8), CRect(0, 0, 16, 8), SRCAND));
    }
    // SRCAND combines the bits of picture and background: red with cyan shares none and gives
    // black, while grey with cyan keeps 128 in green and blue.
    EXPECT_EQ(background.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(background.pixel(15, 0), qRgb(0, 128, 128));
}

TEST_F(SnapshotTest, ACurrentStoredPictureIsPreferredAndTurnedWithTheImage) {
    const std::string path = home.dir().file("photo.bmp");
    // The file's rows are all red and the stored picture is green and yellow, so the colour drawn
    // tells which of the two was used.
    WriteBmp24(path, 64, 32, [](int, int) -> std::array<std::uint8_t, 3> { return {255, 0, 0}; });
    WriteStoreFile(path, SNAPSHOT_KIND_SNAPSHOT, StoreFileBytes(Halves(32, 16, kGreen, kYellow), StampOf(path)));
    std::unique_ptr<CAttrBitim> image = Bitmap(path);
    image->SetRotation(90);
    CSnapshot snapshot(image.get(), nullptr, 0x2000);
    // No size is asked for, so the stored 32 x 16 keeps its own scale and just has its sides
    // swapped by the quarter turn.
    ASSERT_EQ(snapshot.GetRawSize(), CSize(16, 32));
    const QImage drawn = Drawn(snapshot, 16, 32);
    EXPECT_EQ(drawn.pixel(8, 4), kGreen);
    EXPECT_EQ(drawn.pixel(8, 28), kYellow);

    // Cropped to the source's left half: the stored picture's left half.
    image->SetRotation(0);
    // The crop is given in source pixels. The stored picture is half as large as the source, so 32
    // x 32 there is 16 x 16 here.
    const CRect leftHalf(0, 0, 32, 32);
    image->SetCrop(1, &leftHalf);
    CSnapshot cropped(image.get(), nullptr, 0x2000);
    ASSERT_EQ(cropped.GetRawSize(), CSize(16, 16));
    const QImage croppedDrawn = Drawn(cropped, 16, 16);
    EXPECT_EQ(croppedDrawn.pixel(0, 0), kGreen);
    // The last column has to be pure green; a crop one pixel too wide would let yellow in.
    EXPECT_EQ(croppedDrawn.pixel(15, 15), kGreen);
    image->SetCrop(0, nullptr);
    image->SetRotation(90);

    // Once the file changes the stored picture is out of date; after the album's notice the picture
    // comes from the image's rows.
    SetModified(path, 1600000000);
    CSnapshot::Unload(path.c_str());
    // Black, white or a mix would all be wrong here: the file's rows are plain red, where the
    // stale stored picture would show green.
    const QImage fromRows = Drawn(CSnapshot(image.get(), nullptr, 0x2000), 16, 32);
    EXPECT_EQ(fromRows.pixel(8, 4), kRed);
}

TEST_F(SnapshotTest, AnImageWithoutRowsHasNoPictureAndTheFailureIsRemembered) {
    // The image names a file that does not exist and has no rows to read, so neither the store nor
    // the image can supply a picture.
    CountedImg image(CSize(100, 50), "/nowhere/drawn.img");
    EXPECT_TRUE(CSnapshot(&image, nullptr, 0x2000).IsEmpty());
    // The one entry is the failure itself. The second request must be answered from it, so the
    // count stays at 1 instead of growing with each repaint.
    EXPECT_EQ(CSnapshotPool::Instance().GetCount(), 1u);
    EXPECT_TRUE(CSnapshot(&image, nullptr, 0x2000).IsEmpty());
    EXPECT_EQ(CSnapshotPool::Instance().GetCount(), 1u);
    EXPECT_TRUE(CSnapshot(&image, nullptr, SNAPSHOT_FLAG_NONE | 0x2000).IsEmpty());
}

TEST_F(SnapshotTest, TheSlideKeepsTheAspectAndIsCentred) {
    const std::string path = ImageFile("wide.tif");
    // Both halves have the same colour, so the points checked depend on the slide's position
    // alone.
    WriteStoreFile(path, SNAPSHOT_KIND_SNAPSHOT, StoreFileBytes(Halves(40, 10, kBlue, kBlue), StampOf(path)));
    CSnapshot snapshot(path.c_str());
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.AttachImage(&image);
        ASSERT_TRUE(snapshot.DrawSlide(&dc, CRect(0, 0, 100, 100)));
    }
    // 100 x 25, from row 37.
    EXPECT_EQ(image.pixel(50, 36), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 37), kBlue);
    EXPECT_EQ(image.pixel(0, 50), kBlue);
    // The last column and the last row of the slide: it fills the full width, and its 25 rows end
    // at 61.
    EXPECT_EQ(image.pixel(99, 61), kBlue);
    // Of the 75 spare rows 37 lie above the slide and 38 below, so row 37 + 25 = 62 is white
    // again.
    EXPECT_EQ(image.pixel(50, 62), qRgb(255, 255, 255));
}

TEST_F(SnapshotTest, AtAHighZoomOnlyThePartUnderTheClipIsDrawn) {
    const std::string path = ImageFile("zoomed.tif");
    // The picture is 4 x 2, so at this zoom each of its pixels covers 10000 x 10000.
    WriteStoreFile(path, SNAPSHOT_KIND_SNAPSHOT, StoreFileBytes(Halves(4, 2, kBlue, kRed), StampOf(path)));
    CSnapshot snapshot(path.c_str());
    // A 40000 x 20000 rectangle seen through a 20 x 10 window across the middle of the picture.
    QImage window(20, 10, QImage::Format_RGB32);
    window.fill(Qt::white);
    {
        CDC dc;
        dc.AttachImage(&window);
        // Moves logical point (19990, 100) to the window's corner, so the 20 x 10 clip fills the
        // window exactly.
        dc.SetViewportOrg(-19990, -100);
        ASSERT_TRUE(snapshot.Draw(&dc, CRect(0, 0, 40000, 20000), CRect(19990, 100, 20010, 110), SRCCOPY));
    }
    for (int y = 0; y < 10; ++y) {
        // The colours meet at the rectangle's middle, column 20000, which is window column 10.
        // Scaling the small clipped part has to keep that border sharp and in place, so the
        // columns right beside it are checked.
        EXPECT_EQ(window.pixel(0, y), kBlue);
        EXPECT_EQ(window.pixel(9, y), kBlue);
        EXPECT_EQ(window.pixel(10, y), kRed);
        EXPECT_EQ(window.pixel(19, y), kRed);
    }
}

TEST(SnapshotRowTest, SourceRowsOfEachColourModelBecomeRgb) {
    // Ink models run the other way from RGB: 0 is paper white and 255 full ink. A fourth RGB
    // channel is ignored. The row with several unnamed inks becomes a grey from its strongest one,
    // 255 - 200 = 55.
    const struct Case {
        int model;
        int channels;
        std::vector<BYTE> pixel;
        std::array<BYTE, 3> rgb;
    } cases[] = {
        {IMG_MODEL_RGB, 3, {10, 20, 30}, {10, 20, 30}},
        {IMG_MODEL_RGB, 4, {10, 20, 30, 99}, {10, 20, 30}},
        {IMG_MODEL_CMYK, 4, {0, 0, 0, 0}, {255, 255, 255}},
        {IMG_MODEL_CMYK, 4, {255, 0, 0, 0}, {0, 255, 255}},
        {IMG_MODEL_CMYK, 4, {0, 0, 0, 255}, {0, 0, 0}},
        {IMG_MODEL_BLACK, 1, {255}, {0, 0, 0}},
        {IMG_MODEL_MAGENTA, 1, {255}, {255, 0, 255}},
        {IMG_MODEL_YELLOW, 1, {0}, {255, 255, 255}},
        {IMG_MODEL_LAB, 3, {255, 128, 128}, {255, 255, 255}},
        {IMG_MODEL_LAB, 3, {0, 128, 128}, {0, 0, 0}},
        {IMG_MODEL_NCOLOR, 3, {0, 200, 50}, {55, 55, 55}},
    };
    for (const Case& c : cases) {
        std::array<BYTE, 6> rgb{};
        std::vector<BYTE> row = c.pixel;
        // The pixel is put in twice so that the step from one to the next is tested as well: with
        // four channels the second pixel starts at byte 4 of the source but at byte 3 of the
        // result.
        row.insert(row.end(), c.pixel.begin(), c.pixel.end());
        SourceRowToRgb(c.model, c.channels, row.data(), 2, rgb.data());
        // One step of difference is allowed for rounding in the conversions; i % 3 compares both
        // result pixels with the same expected colour.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(rgb[size_t(i)], c.rgb[size_t(i % 3)], 1) << c.model << " byte " << i;
    }
}

TEST_F(SnapshotTest, ToolWindowsShowThePlacedImageOrItsWholeSourceUnturned) {
    // Left half red, right half blue; placed cropped to its right half and turned a quarter.
    const std::string path = home.dir().file("halves.bmp");
    WriteBmp24(path, 64, 32, [](int x, int) -> std::array<std::uint8_t, 3> {
        return x < 32 ? std::array<std::uint8_t, 3>{255, 0, 0} : std::array<std::uint8_t, 3>{0, 0, 255};
    });
    std::unique_ptr<CAttrBitim> bitmap = Bitmap(path);
    ASSERT_TRUE(bitmap->IsValid());
    const CRect rightHalf(32, 0, 64, 32);
    // Crop and turn are set before the bitmap is moved into the item; after the move the local
    // pointer is empty and the image is reached through the item.
    bitmap->SetCrop(1, &rightHalf);
    bitmap->SetRotation(90);
    CPlacedImg item(std::move(bitmap), nullptr);
    // Each call paints on a fresh white picture, so a part that was not drawn would show as white
    // and fail the colour checks.
    auto draw = [&](int flags, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachImage(&image);
        DrawToolItem(&item, &dc, CRect(0, 0, width, height), flags, SRCCOPY);
        return image;
    };
    // The crop window: the whole source, unturned, whatever the placement.
    const QImage source = draw(CToolWnd::FLAG_SOURCE_SIZE | CToolWnd::FLAG_ORIENTATION, 64, 32);
    // Red lies outside the crop, so seeing it here proves that the whole source was drawn, and its
    // place on the left proves that the turn was left out.
    EXPECT_EQ(source.pixel(8, 16), kRed);
    EXPECT_EQ(source.pixel(56, 16), kBlue);
    // The tile split window: the image as placed, its blue half only.
    const QImage placed = draw(0, 32, 32);
    EXPECT_EQ(placed.pixel(8, 8), kBlue);
    EXPECT_EQ(placed.pixel(24, 24), kBlue);
    // The placed image keeps its crop and turn.
    EXPECT_EQ(item.GetImage()->GetRotation(), 90);
}

}  // namespace
