/*
 * Saves jobs to temporary files and loads them into fresh layouts, to check what survives the trip
 * and how a bad file is refused. Some jobs are real CJobLayout objects, saved and sometimes
 * patched byte by byte; others are written chunk by chunk, in the order the reader takes them, for
 * older forms and bad tile references. The image class is registered under the class name that the
 * reader creates, so images in a loaded job are of this class. After each test the count of living
 * images must be back at zero, so an image leaked by saving, loading or a failed load fails the
 * test as well.
 */
#include "engine/img_suppl.h"
#include "engine/job_device.h"
#include "engine/job_layout.h"
#include "engine/job_print_rec.h"
#include "engine/job_tag_file.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "tests/engine/placed_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

// A stand-in for the PostScript image, which the job reader creates by its class name: it keeps its size,
// name, crop, rotation, scale and whether its file could be opened in its chunk.
class CCombiBitim : public CountedImg {
    DECLARE_DYNCREATE(CCombiBitim)

public:
    // Creation by class name needs a constructor without arguments. The empty size lasts only
    // until Load calls Reset with the saved one.
    CCombiBitim() : CountedImg(CSize(0, 0)) {}
    CCombiBitim(CSize size, const char* name, int valid = 1) : CountedImg(size, name), m_valid(valid) {}
    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<CCombiBitim>(*this); }
    // The requested rectangle is mapped to pixels through this image and the crop is then applied
    // to a copy, so the image itself keeps its own crop.
    std::unique_ptr<CAbstImg> CloneCropped(const CRect& rOut) const override {
        CRect r;
        MapRectToPixels(rOut, &r);
        auto clone = std::make_unique<CCombiBitim>(*this);
        ApplySubCrop(clone.get(), r);
        return clone;
    }
    int IsValid() const override { return m_valid; }
    // Writes six 32-bit values and a double, 6 * 4 + 8 = 32 bytes, which is the size Load asks
    // for; the crop rectangle and the name follow. A field added here needs the same change in
    // Load, in the same place. The result is the chunk's handle, but 0 if the crop or the name
    // could not be saved after it.
    int Save(CTagFile& f, int shared) override {
        auto& file = static_cast<CJobTagFile&>(f);
        CSize source;
        GetSourceSize(&source);
        CRect crop;
        GetCrop(&crop);
        const int handle = ChunkWriter()
                               .I32(shared).I32(source.cx).I32(source.cy).I32(m_valid).I32(GetRotation())
                               .I32(IsCropped()).F64(GetScaleX())
                               .Save(file, 0x54541043);
        return handle && file.SaveRect(crop) && file.SaveCString(GetSourceName()) ? handle : 0;
    }
    int Load(CTagFile& f) override {
        auto& file = static_cast<CJobTagFile&>(f);
        ChunkReader data(file, 32);
        if (!data)
            return 0;
        // The first value is the shared number that the caller passed to Save. It is read only to
        // get past it.
        data.I32();
        const int cx = data.I32(), cy = data.I32();
        m_valid = data.I32();
        const int rotation = data.I32(), cropped = data.I32();
        const double scale = data.F64();
        CRect crop;
        CString name;
        if (!file.LoadRect(&crop) || !file.LoadCString(name))
            return 0;
        // The size is restored only after the crop and the name have been read, and before
        // rotation, crop and scale, which are put on the image of that size.
        Reset(CSize(cx, cy), name);
        SetRotation(rotation);
        SetCrop(cropped, &crop);
        CountedImg::Scale(scale);
        return 1;
    }

private:
    int m_valid = 1;
};
IMPLEMENT_DYNCREATE(CCombiBitim, CAbstImg)

namespace {

// Gives fixed answers from which BuildJob makes its print record. The driver settings have size 0,
// so the record in these jobs carries no driver block.
class RecordDevice : public IJobDevice {
public:
    ISheetCutter* GetSheetCutter() override { return nullptr; }
    void SetMarginLeft(int) override {}
    void SetMarginTop(int) override {}
    void SetMarginBottom(int) override {}
    int GetCutMode() override { return 0; }
    int CanMakeCopies() override { return 0; }
    void SetCopies(int) override {}
    int GetMirror() override { return 0; }
    int GetSharpen() override { return 1; }
    CString GetPrintEnvironment() override { return "Env"; }
    int GetColorLimit() override { return 250; }
    CString GetDitherMethod() override { return "Diffusion"; }
    CString GetDitherSettings(const CString&) override { return "dlib,1"; }
    CString GetDensityFile() override { return ""; }
    CString GetPrinterProfile() override { return ""; }
    uint32_t GetDriverSettingsSize() override { return 0; }
    void GetDriverSettings(uint8_t*) override {}
};

// Binary mode keeps the bytes as they are on disk, without line end conversion, which the
// comparisons and the patch offsets rely on. A file that cannot be opened gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Close comes first in the final expression so that the file is closed even when the layout failed
// to save; success needs both.
int SaveJob(const CJobLayout& layout, const std::string& path) {
    CJobTagFile file;
    if (!file.OpenForSave(path.c_str()))
        return 0;
    const int ok = layout.Save(file);
    return file.Close() && ok;
}

// The job's layout chunk loaded into layout; the file's error in *error.
int LoadJob(CJobLayout* layout, const std::string& path, int* error) {
    CJobTagFile file;
    if (!file.OpenForLoad(path.c_str(), nullptr)) {
        *error = file.Error();
        return 0;
    }
    file.NoNextTag();
    file.NextTag();
    // The error is copied after a successful load too, so callers can check that it stayed 0.
    const int ok = layout->Load(file);
    *error = file.Error();
    return ok;
}

// The caller gets a bare pointer and must hand it to a layout, which then owns it. With valid 0
// the image still saves normally, but the flag goes into the file and the image is dropped when
// the job is loaded.
CPlacedImg* NewPs(int x, int y, int cx, int cy, const char* name, int valid = 1) {
    auto* p = new CPlacedImg(std::make_unique<CCombiBitim>(CSize(cx, cy), name, valid), nullptr);
    p->Offset(x, y);
    return p;
}

// Tiles of one poster carry the same group pointer and the set keeps it once, so the size of the
// result is the number of different posters that have a tile on some sheet.
std::set<CTileGroup*> Groups(const CJobLayout& layout) {
    std::set<CTileGroup*> groups;
    for (int i = 0; i < layout.GetSheetCount(); ++i)
        for (CPlacedImg* p : *layout.GetSheet(i))
            if (p->GetTileGroup())
                groups.insert(p->GetTileGroup());
    return groups;
}

// A poster over two sheets of height 60, an image with marks on the second, the print record; the
// second sheet current.
void BuildJob(CJobLayout& layout) {
    layout.SetName("Poster job");
    auto source = std::make_unique<CPlacedImg>(std::make_unique<CCombiBitim>(CSize(180, 50), "poster"), nullptr);
    // A width of 180 needs two tiles of at most 98. With alternate set, the second is turned by
    // 180 degrees; the flag is set before BuildTiles so that the tiles are built with it.
    auto grid = std::make_unique<CTileGrid>(180, 50, 98, 0);
    grid->SetAlternate(1);
    grid->BuildTiles();
    // The poster is placed with marks off and the next image with marks on, so the saved job holds
    // images both with and without supplements. Each change of the flag is followed by Recalc
    // before the marks are used.
    layout.GetMarks().marksEnabled = 0;
    layout.GetMarks().Recalc();
    layout.PlaceTiles(std::move(source), std::move(grid), CSize(0, 0));
    layout.GetMarks().marksEnabled = 1;
    layout.GetMarks().Recalc();
    CPlacedImg* marked = NewPs(0, 0, 10, 5, "marked");
    marked->CreateSupplements(layout.GetMarks(), nullptr);
    // The last argument forces the image onto the second sheet, although the tile there already
    // starts at the same corner. Being placed last, it also makes that sheet the current one.
    layout.PlaceImage(marked, layout.GetSheet(1), 1);
    RecordDevice device;
    layout.SetPrintRecord(std::make_unique<CJobPrintRec>(&device, 2));
}

class JobFileTest : public ::testing::Test {
protected:
    // Layouts in the tests are local objects, gone by the time this runs, so a count above 0 is an
    // image that nobody deleted.
    void TearDown() override { EXPECT_EQ(CountedImg::s_live, 0); }
    TempDir dir;
};

TEST_F(JobFileTest, SaveLoadSaveIsByteIdenticalAndPostersShareOneGroup) {
    const std::string first = dir.file("a.qvj"), second = dir.file("b.qvj");
    {
        // The inner scope destroys the first layout before the file is read, so the loaded job
        // cannot lean on objects of the saved one.
        CJobLayout layout(100, 60, 100);
        BuildJob(layout);
        ASSERT_EQ(layout.GetSheetCount(), 2);
        ASSERT_EQ(Groups(layout).size(), 1u);
        ASSERT_TRUE(SaveJob(layout, first));
    }
    // Size and resolution differ from the saved 100, 60 and 100, so the checks below pass only if
    // the values came from the file.
    CJobLayout loaded(10, 10, 1);
    int error = 0;
    // A successful load is expected to give 16, not just any nonzero number; the layout chunk also
    // starts at byte 16, behind the file header.
    ASSERT_EQ(LoadJob(&loaded, first, &error), 16) << error;
    EXPECT_EQ(loaded.GetName(), "Poster job");
    EXPECT_EQ(loaded.GetSheetWidth(), 100);
    EXPECT_EQ(loaded.GetSheetHeight(), 60);
    EXPECT_EQ(loaded.GetResolution(), 100);
    ASSERT_EQ(loaded.GetSheetCount(), 2);
    EXPECT_EQ(loaded.GetCurrentSheetIndex(), 1);
    // The last placed position must lead to the marked image, which was added after the tile on
    // that sheet.
    EXPECT_EQ(loaded.GetSheet(1)->GetAt(loaded.GetLastPlaced()), loaded.GetSheet(1)->GetTail());
    ASSERT_NE(loaded.GetPrintRecord(), nullptr);
    EXPECT_EQ(loaded.GetPrintRecord()->copies, 2);
    // Both tiles, one on each sheet, point to one group that counts them.
    const std::set<CTileGroup*> groups = Groups(loaded);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ((*groups.begin())->GetCount(), 2);
    EXPECT_EQ((*groups.begin())->GetSource()->GetImage()->GetSourceName(), "poster");
    EXPECT_EQ(loaded.GetSheet(0)->GetHead()->GetTileIndex(), 0);
    EXPECT_EQ(loaded.GetSheet(1)->GetHead()->GetTileIndex(), 1);
    EXPECT_EQ(loaded.GetSheet(1)->GetHead()->GetImage()->GetRotation(), 180);
    ASSERT_NE(loaded.GetSheet(1)->GetTail()->GetSupplements(), nullptr);
    EXPECT_EQ(loaded.GetSheet(1)->GetTail()->GetSupplements()->GetCount(), 3);

    ASSERT_TRUE(SaveJob(loaded, second));
    // Comparing whole files also catches state that was lost or changed in loading and that none
    // of the checks above ask for.
    EXPECT_EQ(Bytes(first), Bytes(second));
}

TEST_F(JobFileTest, ImagesThatCannotBeOpenedAreDroppedAndTheRestLoads) {
    const std::string path = dir.file("j.qvj");
    {
        CJobLayout layout(200, 0, 100);
        // The layout accepts and saves an image whose file cannot be opened; the validity flag
        // matters only on loading. Three images are therefore on the sheet before the save and one
        // after the load.
        layout.PlaceImage(NewPs(0, 0, 10, 10, "gone", 0), nullptr, 1);
        layout.PlaceImage(NewPs(0, 50, 10, 10, "here"), nullptr, 1);
        // A poster whose only tile cannot be opened leaves no group behind.
        auto source = std::make_unique<CPlacedImg>(std::make_unique<CCombiBitim>(CSize(50, 50), "p", 0), nullptr);
        // Tile limits of 0 mean no limit, so the 50 by 50 source becomes a single tile.
        layout.PlaceTiles(std::move(source), std::make_unique<CTileGrid>(50, 50, 0, 0), CSize(0, 0));
        ASSERT_EQ(layout.GetSheet(0)->GetCount(), 3);
        ASSERT_TRUE(SaveJob(layout, path));
    }
    CJobLayout loaded(10, 10, 1);
    int error = 0;
    ASSERT_NE(LoadJob(&loaded, path, &error), 0) << error;
    ASSERT_EQ(loaded.GetSheet(0)->GetCount(), 1);
    EXPECT_EQ(loaded.GetSheet(0)->GetHead()->GetImage()->GetSourceName(), "here");
    EXPECT_EQ(loaded.GetPrintRecord(), nullptr);
}

// Chunk builders for hand-made job files.
void I32Chunk(CJobTagFile& f, uint32_t tag, std::initializer_list<int32_t> values) {
    ChunkWriter w;
    for (int32_t v : values)
        w.I32(v);
    w.Save(f, tag);
}

// Each call writes to the same file name, so a caller must load the job before it writes the next.
// The checks are EXPECT because the fatal ASSERT forms can be used only in functions that return
// void.
std::string WriteFile(const TempDir& dir, const std::function<void(CJobTagFile&)>& write) {
    const std::string path = dir.file("hand.qvj");
    CJobTagFile file;
    EXPECT_TRUE(file.OpenForSave(path.c_str()));
    write(file);
    EXPECT_TRUE(file.Close());
    return path;
}

// Writes a placed image in its older form: a chunk with only the shared number, two equal 10 by 10
// rectangles and the image. The newer form used in tileJob below adds a tile index to that chunk.
// A shared number of 0 means that the image belongs to no group.
void OldPlaced(CJobTagFile& f, int shared, int x, const char* name) {
    I32Chunk(f, 0x54541002, {shared});
    f.SaveRect(CRect(x, 0, x + 10, 10));
    f.SaveRect(CRect(x, 0, x + 10, 10));
    CCombiBitim(CSize(10, 10), name).Save(f, shared);
}

TEST_F(JobFileTest, OlderLayoutForms) {
    // The cases differ in the layout chunk. The first holds only the resolution, and the last
    // image on the sheet counts as last placed. The others add an index, where 0 picks "a" and 1
    // picks "b". With trailer set, more strings and a file identification follow the sheet.
    struct Case {
        uint32_t tag;
        std::function<void(ChunkWriter&)> data;
        bool trailer;
        const char* lastPlaced;
    };
    const Case cases[] = {
        {0x54541001, [](ChunkWriter& w) { w.F64(72); }, false, "b"},
        {0x54541014, [](ChunkWriter& w) { w.F64(72).I32(0); }, false, "a"},
        {0x54541018, [](ChunkWriter& w) { w.F64(72).I32(1); }, true, "b"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile(dir, [&](CJobTagFile& f) {
            ChunkWriter w;
            c.data(w);
            w.Save(f, c.tag);
            f.SaveCString("old");
            // This print record has no method name after its strings and file identifications. Its
            // fourth value, 2, is the dither index checked below.
            I32Chunk(f, 0x54541049, {1, 0, 0, 2, 0});
            f.SaveCString("Env");
            f.SaveCString("dlib,1");
            f.SaveFileIdentification("");
            f.SaveFileIdentification("");
            I32Chunk(f, 0x5454100C, {500, 0});
            f.SaveListEnd();  // no tile groups
            OldPlaced(f, 0, 0, "a");
            OldPlaced(f, 0, 20, "b");
            f.SaveListEnd();
            if (c.trailer) {
                // These entries have no place in the loaded job, but the reader must still accept
                // a file that ends with them.
                for (int i = 0; i < 3; ++i)
                    f.SaveCString("dropped");
                f.SaveFileIdentification("/nowhere/doc.ps");
            }
        });
        // These older forms store no sheet size, so the width of 300 must survive from the
        // constructor, while the resolution of 1 is replaced by 72.
        CJobLayout loaded(300, 0, 1);
        int error = 0;
        ASSERT_NE(LoadJob(&loaded, path, &error), 0) << std::hex << c.tag << " " << error;
        EXPECT_EQ(loaded.GetResolution(), 72);
        EXPECT_EQ(loaded.GetSheetWidth(), 300);
        EXPECT_EQ(loaded.GetName(), "old");
        ASSERT_NE(loaded.GetPrintRecord(), nullptr);
        EXPECT_EQ(loaded.GetPrintRecord()->ditherIndex, 2);
        ASSERT_EQ(loaded.GetSheetCount(), 1);
        ASSERT_EQ(loaded.GetSheet(0)->GetCount(), 2);
        ASSERT_NE(loaded.GetLastPlaced(), nullptr);
        EXPECT_EQ(loaded.GetSheet(0)->GetAt(loaded.GetLastPlaced())->GetImage()->GetSourceName(), c.lastPlaced);
    }
}

TEST_F(JobFileTest, OlderSheetKeepsItsTileGroupsToItself) {
    const std::string path = WriteFile(dir, [](CJobTagFile& f) {
        ChunkWriter().F64(72).Save(f, 0x54541001);
        f.SaveCString("old");
        I32Chunk(f, 0x5454100C, {500, 0});
        // The handle given out for the group's chunk is the number by which the tile further down
        // refers to it, so the group has to be written first.
        const int group = f.Save(CTag(0x54541003, 0), nullptr);
        OldPlaced(f, 0, 0, "poster");
        ChunkWriter().U16(2).Save(f, 0x54541045);
        I32Chunk(f, 0x5454102E, {10, 20, 0, 0});
        I32Chunk(f, 0x5454102F, {0, 10, 0});
        I32Chunk(f, 0x5454102F, {10, 10, 0});
        f.SaveListEnd();
        I32Chunk(f, 0x5454102E, {0, 10, 0, 0});
        f.SaveListEnd();
        // The two records lie side by side, from 0 to 10 and from 10 to 20, and make up the two
        // tiles counted at the end.
        I32Chunk(f, 0x5454104B, {0, 0, 10, 10, 0, 5, 0});
        I32Chunk(f, 0x5454104B, {10, 0, 20, 10, 0, 6, 1});
        f.SaveListEnd();
        // Older placed images have no tile index of their own.
        OldPlaced(f, group, 0, "tile");
        f.SaveListEnd();
    });
    CJobLayout loaded(300, 0, 1);
    int error = 0;
    ASSERT_NE(LoadJob(&loaded, path, &error), 0) << error;
    // The poster's source image was read as part of the group and must not show up as an image on
    // the sheet.
    ASSERT_EQ(loaded.GetSheet(0)->GetCount(), 1);
    CPlacedImg* tile = loaded.GetSheet(0)->GetHead();
    ASSERT_NE(tile->GetTileGroup(), nullptr);
    // Without a stored index the tile still joins its group, but its index stays at -1.
    EXPECT_EQ(tile->GetTileIndex(), -1);
    EXPECT_EQ(tile->GetTileGroup()->GetSource()->GetImage()->GetSourceName(), "poster");
    EXPECT_EQ(tile->GetTileGroup()->GetGrid()->GetTileCount(), 2);
}

TEST_F(JobFileTest, DamagedJobsFailWithTheirCode) {
    std::string good = dir.file("good.qvj");
    {
        CJobLayout layout(100, 60, 100);
        BuildJob(layout);
        ASSERT_TRUE(SaveJob(layout, good));
    }
    const std::string bytes = Bytes(good);
    struct Case {
        const char* what;
        std::function<std::string()> make;
        int error;
    };
    const auto patched = [&](size_t at, std::string with) {
        // Each patch works on a copy of the good file and overwrites as many bytes as it brings,
        // so the offsets behind it do not move and one case cannot affect the next.
        std::string b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    // Offsets: the 16-byte header, the layout chunk header (8) and its data.
    const Case cases[] = {
        {"truncated", [&] { return bytes.substr(0, bytes.size() - 5); }, TAGFILE_ERR_DAMAGED},
        {"current sheet beyond the sheets", [&] { return patched(16 + 8 + 20, std::string("\x05\x00", 2)); },
         TAGFILE_ERR_FORMAT},
        {"sheet count above the sheets saved", [&] { return patched(16 + 8 + 16, std::string("\x03\x00", 2)); },
         TAGFILE_ERR_FORMAT},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("bad.qvj");
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before LoadJob opens it.
        std::ofstream(path, std::ios::binary) << c.make();
        CJobLayout loaded(10, 10, 1);
        int error = 0;
        EXPECT_EQ(LoadJob(&loaded, path, &error), 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // Even after a failed load the layout must keep at least one sheet, so it stays usable.
        EXPECT_GE(loaded.GetSheetCount(), 1) << c.what;
    }

    // A shared number that names no tile group, and a tile index outside the grid.
    const auto tileJob = [&](int shared, int index) {
        // Builds a job with one poster of a single tile, so 0 is the only index inside its grid. A
        // shared value of 0 makes the tile refer to the real group handle; another value is
        // written in its place.
        return WriteFile(dir, [&](CJobTagFile& f) {
            ChunkWriter().I32(100).I32(0).F64(100).U16(1).U16(0).U16(0).U16(0).Save(f, 0x54541047);
            f.SaveCString("t");
            const int group = f.Save(CTag(0x54541003, 0), nullptr);
            // The source belongs to no group and has no index, hence 0 and -1. That makes -1 an
            // accepted value, which is why the negative case below uses -2.
            I32Chunk(f, 0x5454104D, {0, -1});
            f.SaveRect(CRect(0, 0, 10, 10));
            f.SaveRect(CRect(0, 0, 10, 10));
            CCombiBitim(CSize(10, 10), "src").Save(f, 0);
            ChunkWriter().U16(1).Save(f, 0x54541045);
            I32Chunk(f, 0x5454102E, {0, 10, 0, 0});
            f.SaveListEnd();
            I32Chunk(f, 0x5454102E, {0, 10, 0, 0});
            f.SaveListEnd();
            I32Chunk(f, 0x5454104B, {0, 0, 10, 10, 0, 15, 0});
            f.SaveListEnd();
            f.Save(CTag(0x54541046, 0), nullptr);
            I32Chunk(f, 0x5454104D, {shared ? shared : group, index});
            f.SaveRect(CRect(0, 0, 10, 10));
            f.SaveRect(CRect(0, 0, 10, 10));
            CCombiBitim(CSize(10, 10), "tile").Save(f, group);
            f.SaveListEnd();
            f.SaveListEnd();
        });
    };
    struct TileCase {
        const char* what;
        int shared, index, ok;
    };
    // The good row shows that the hand-made job loads as it stands, so the failures of the other
    // rows come from the one value each of them changes.
    const TileCase tiles[] = {{"good", 0, 0, 1},
                              {"no such group", 12345, 0, 0},
                              {"index beyond", 0, 1, 0},
                              {"negative index", 0, -2, 0}};
    for (const TileCase& t : tiles) {
        CJobLayout loaded(10, 10, 1);
        int error = 0;
        EXPECT_EQ(LoadJob(&loaded, tileJob(t.shared, t.index), &error) != 0, t.ok != 0) << t.what << " " << error;
        EXPECT_EQ(error, t.ok ? 0 : TAGFILE_ERR_FORMAT) << t.what;
    }
}

}  // namespace
