// The bitmap image in job files: a TIFF image saved, loaded and saved again, images whose file is gone,
// the older chunk forms and damaged chunks.
#include "colormgmt/image_profile.h"
#include "engine/attr_bitim.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/job_layout.h"
#include "engine/job_tag_file.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "platform/base/ini_file.h"
#include "platform/image/color_adapt.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sides differ, so an exchange of width and height shows up in the sizes.
constexpr uint32_t kTiffWidth = 40, kTiffHeight = 30;

// The sum wraps at 256: x 39, y 29, c 2 gives 195 + 319 + 140 = 654, stored as 142. The different
// factors make neighbouring columns, rows and channels differ.
BYTE Pixel(uint32_t x, uint32_t y, uint32_t c) { return BYTE(5 * x + 11 * y + 70 * c); }

// The 30 rows go into strips of 8, so the last strip holds only 6. Writing stops at the first row
// that fails, and the file is closed in either case.
bool WriteTiff(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kTiffWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kTiffHeight);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
    std::vector<BYTE> row(kTiffWidth * 3);
    bool ok = true;
    for (uint32_t y = 0; y < kTiffHeight && ok; ++y) {
        for (uint32_t x = 0; x < kTiffWidth; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                row[x * 3 + c] = Pixel(x, y, c);
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

// A file that cannot be opened gives an empty string, so a caller has to know that the file was
// written.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// flag 1 converts the rows to Lab through the image's profile, as a print without printer profile does.
std::vector<std::vector<BYTE>> RenderRows(CAbstImg& image, int flag = 0) {
    std::vector<std::vector<BYTE>> rows;
    CSize size;
    image.GetSize(&size);
    // EndRender is called after a failed BeginRender as well. The caller then sees an empty
    // result.
    if (!image.BeginRender(nullptr, flag)) {
        image.EndRender();
        return rows;
    }
    // A missing row ends the loop early, so a failed render shows as fewer rows than the image is
    // high. Each row is copied with cx times the channel count in bytes, for example 50 * 3 = 150.
    for (int y = 0; y < size.cy; ++y) {
        const BYTE* p = image.GetRenderRow(y);
        if (!p)
            break;
        rows.emplace_back(p, p + size_t(size.cx) * size_t(image.GetChannelCount()));
    }
    image.EndRender();
    return rows;
}

// Chunk writers for hand-made files.
void U16Chunk(CJobTagFile& f, uint32_t tag, std::initializer_list<uint32_t> values) {
    // The values are collected first and saved as one chunk under tag, so a list that is too short
    // makes a chunk that is too short. The damage tests rely on this.
    ChunkWriter w;
    for (uint32_t v : values)
        w.U16(v);
    w.Save(f, tag);
}

void U32Chunk(CJobTagFile& f, uint32_t tag, std::initializer_list<uint32_t> values) {
    ChunkWriter w;
    for (uint32_t v : values)
        w.U32(v);
    w.Save(f, tag);
}

// Each test gets its own folder with a fresh TIFF, an import manager and the TIFF importer. The
// ini file object is global, so SetUp remembers its file name and points it into the folder, and
// TearDown puts the old name back.
class AttrBitimFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_oldIni = IniFile.GetFileName();
        IniFile.SetFileName(m_dir.file("Orva.ini").c_str());
        m_manager = std::make_unique<CImpLibMgr>(nullptr);
        m_importer = m_manager->GetBuiltinImporter(1);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use
        // m_importer and the TIFF without checking them again.
        ASSERT_NE(m_importer, nullptr);
        ASSERT_TRUE(WriteTiff(Tiff()));
    }
    void TearDown() override { IniFile.SetFileName(m_oldIni); }

    std::string Tiff(const char* name = "image.tif") const { return m_dir.file(name); }

    std::unique_ptr<CAttrBitim> NewImage(const std::string& path, const CBitimParmsDescr* options = nullptr) {
        return std::make_unique<CAttrBitim>(m_importer, CString(path.c_str()), options);
    }

    // Returns nonzero only if both the layout and the final Close succeeded. Close is the left
    // operand so that it also runs after a failed Save.
    int SaveJob(const CJobLayout& layout, const std::string& path) {
        CJobTagFile file;
        if (!file.OpenForSave(path.c_str()))
            return 0;
        const int ok = layout.Save(file);
        return file.Close() && ok;
    }

    // The manager is passed to the file so that images can find their importer by the name saved
    // with them. The error code is copied out because the file object ends with this call.
    int LoadJob(CJobLayout* layout, const std::string& path, int* error) {
        CJobTagFile file;
        if (!file.OpenForLoad(path.c_str(), m_manager.get())) {
            *error = file.Error();
            return 0;
        }
        const int ok = layout->Load(file);
        *error = file.Error();
        return ok;
    }

    // A file of chunks written by write; its first chunk loaded into image. The file's error in *error.
    int LoadHandMade(const std::function<void(CJobTagFile&)>& write, CAttrBitim* image, int* error) {
        // The name is fixed, so each call overwrites the last file, and a test can open it again
        // afterwards, as the unknown importer test does.
        const std::string path = m_dir.file("hand.qvj");
        {
            // The writer lives in a block of its own, so the file is closed and complete before it
            // is opened for loading.
            CJobTagFile file;
            EXPECT_TRUE(file.OpenForSave(path.c_str()));
            write(file);
            EXPECT_TRUE(file.Close());
        }
        CJobTagFile file;
        EXPECT_TRUE(file.OpenForLoad(path.c_str(), m_manager.get()));
        const int ok = image->Load(file);
        *error = file.Error();
        return ok;
    }

    // Members are destroyed in reverse order: the manager goes before the folder it worked in.
    // m_importer is a plain pointer obtained from m_manager and is not deleted here.
    TempDir m_dir;
    CString m_oldIni;
    std::unique_ptr<CImpLibMgr> m_manager;
    CImpLib* m_importer = nullptr;
};

// Sets a value other than the default for crop, rotation, size, colour adaptation and import
// options, saves, loads and compares each of them. The second save then has to match the first
// byte for byte, which also covers saved data that has no check of its own.
TEST_F(AttrBitimFileTest, TiffJobSavedLoadedAndSavedAgainIsByteIdentical) {
    const std::string first = m_dir.file("a.qvj"), second = m_dir.file("b.qvj");
    CColorAdapt adapt;
    adapt.LookupSetHellKontr(-20, 35);
    adapt.LookupSetFarbBalance(5, 0, -70);
    CGradation gradation;
    gradation.GetCurve(2).InsertPoint(90, 60);
    gradation.SetOneCurve(FALSE);
    adapt.LookupSetGradation(gradation);
    std::unique_ptr<CBitimParmsDescr> options(new CBitimParmsDescr(12));
    // An options block begins with a four-byte size word, so the text goes behind it: 4 + 8 = 12
    // bytes.
    std::memcpy(options->GetData() + 4, "options!", 8);
    std::vector<std::vector<BYTE>> rows, printed;
    {
        CJobLayout layout(1000, 1000, 100);
        auto image = NewImage(Tiff(), options.get());
        ASSERT_TRUE(image->IsValid());
        const CRect crop(2, 3, 32, 23);
        image->SetCrop(1, &crop);
        image->SetRotation(90);
        // The 30 by 20 crop turned by 90 is 20 wide and 30 high. The last argument keeps the
        // aspect, so the width of 50 decides and 999 is ignored: 50 * 30 / 20 = 75 rows.
        image->SetSize(50, 999, 1);
        image->GetProfile()->SetColorAdapt(adapt);
        // Both renders must come before PlaceImage, because the move there leaves image empty.
        rows = RenderRows(*image);
        printed = RenderRows(*image, 1);
        ASSERT_EQ(rows.size(), 75u);
        layout.PlaceImage(new CPlacedImg(std::move(image), nullptr), nullptr, 1);
        ASSERT_TRUE(SaveJob(layout, first));
    }
    // Built with other values than the saved layout, so the second file can only match if loading
    // replaces those that are saved.
    CJobLayout loaded(10, 10, 1);
    int error = 0;
    ASSERT_NE(LoadJob(&loaded, first, &error), 0) << error;
    ASSERT_EQ(loaded.GetSheet(0)->GetCount(), 1);
    CAbstImg* image = loaded.GetSheet(0)->GetHead()->GetImage();
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetName(), "image.tif");
    EXPECT_EQ(image->GetSourceName(), CString(Tiff().c_str()));
    EXPECT_EQ(image->GetRotation(), 90);
    CRect crop;
    EXPECT_EQ(image->GetCrop(&crop), 1);
    EXPECT_EQ(crop, CRect(2, 3, 32, 23));
    CSize size;
    image->GetSize(&size);
    EXPECT_EQ(size, CSize(50, 75));
    EXPECT_TRUE(image->GetProfile()->GetColorAdapt() == adapt);
    EXPECT_TRUE(image->GetProfile()->GetColorAdapt().IsActive());
    EXPECT_EQ(image->GetProfile()->GetChannels(), 3);
    // GetImportOptions hands over an object that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<CBitimParmsDescr> loadedOptions(image->GetImportOptions());
    ASSERT_NE(loadedOptions, nullptr);
    ASSERT_EQ(loadedOptions->GetSize(), 12u);
    EXPECT_EQ(std::memcmp(loadedOptions->GetData(), options->GetData(), 12), 0);
    EXPECT_EQ(RenderRows(*image), rows);

    // Saved after a render on purpose: rendering must not change anything that goes into the file.
    ASSERT_TRUE(SaveJob(loaded, second));
    EXPECT_EQ(Bytes(first), Bytes(second));

    // The loaded image prints adapted.
    EXPECT_EQ(RenderRows(*image, 1), printed);
    // Without this the comparison above would also pass if the adaptation had no effect. Resetting
    // it has to change the printed rows.
    image->GetProfile()->SetColorAdapt(CColorAdapt());
    EXPECT_NE(RenderRows(*image, 1), printed);
}

TEST_F(AttrBitimFileTest, ImageWhoseFileIsGoneIsDroppedAndTheRestLoads) {
    const std::string job = m_dir.file("j.qvj"), gone = Tiff("gone.tif");
    ASSERT_TRUE(WriteTiff(gone));
    {
        CJobLayout layout(1000, 1000, 100);
        // The image that will be missing is placed first, so the loader has to get past it to
        // reach the other one.
        layout.PlaceImage(new CPlacedImg(NewImage(gone), nullptr), nullptr, 1);
        layout.PlaceImage(new CPlacedImg(NewImage(Tiff()), nullptr), nullptr, 1);
        ASSERT_EQ(layout.GetSheet(0)->GetCount(), 2);
        ASSERT_TRUE(SaveJob(layout, job));
    }
    // Removed only after saving, since the image needs its file while the job is made. Loading
    // still counts as a success, with one image fewer.
    std::filesystem::remove(gone);
    CJobLayout loaded(10, 10, 1);
    int error = 0;
    ASSERT_NE(LoadJob(&loaded, job, &error), 0) << error;
    ASSERT_EQ(loaded.GetSheet(0)->GetCount(), 1);
    EXPECT_EQ(loaded.GetSheet(0)->GetHead()->GetImage()->GetSourceName(), CString(Tiff().c_str()));
}

// Writes the three parts of the colour data in the order the loader reads them: the fields, a file
// identification and the adaptation. The adaptation only has its active flag set and otherwise
// stays neutral.
void ColourData(CJobTagFile& f, uint32_t tag, std::initializer_list<uint32_t> fields, BOOL active) {
    U32Chunk(f, tag, fields);
    f.SaveFileIdentification("");
    CColorAdapt adapt;
    adapt.SetActive(active);
    adapt.Save(f);
}

// One bitmap image chunk by chunk, in the older forms asked for.
struct BitimForm {
    // The defaults describe the current form, so a test names only what differs from it.
    uint32_t baseTag = TAG_IMAGEBASE;
    std::function<void(CJobTagFile&)> colour;  // the colour data, or none
    bool olderGeometry = false;
    bool olderImport = false;
    // Written into the import chunk as it is. The current form holds degrees; in the older one the
    // value 1 means a quarter turn.
    uint32_t rotation = 0;
    const char* importer = "RdTiff.dll";
};

// The chunks have no index, so their order is the format. An older form replaces a chunk in its
// place or leaves one out, and the rest stays the same.
void WriteBitim(CJobTagFile& f, const BitimForm& form, const std::string& tiff) {
    f.Save(CTag(0x54541005, 0), nullptr);
    // The current base chunk carries the keep-aspect flag, here 0. The older one has no data, so
    // the loaded image keeps the 1 it was created with.
    if (form.baseTag == TAG_IMAGEBASE)
        U32Chunk(f, TAG_IMAGEBASE, {0});
    else
        f.Save(CTag(form.baseTag, 0), nullptr);
    f.SaveCString("old");
    if (form.colour)
        form.colour(f);
    f.SaveCString("description");
    // The older geometry holds four single bytes where the current one holds four 16-bit values.
    if (form.olderGeometry) {
        const uint8_t scale[4] = {1, 1, 1, 1};
        f.Save(CTag(0x54541008, 4), scale);
    } else {
        U16Chunk(f, 0x54541034, {1, 1, 1, 1});
    }
    // Sizes in output orientation.
    const uint32_t degrees = form.olderImport && form.rotation == 1 ? 90 : form.rotation;
    const CPoint size = degrees == 90 || degrees == 270 ? CPoint(kTiffHeight, kTiffWidth) : CPoint(kTiffWidth, kTiffHeight);
    f.SavePoint(size);
    f.SavePoint(size);
    // Two 32-bit and four 16-bit values make 16 bytes, with the rotation at offset 10. Older and
    // current import differ in the tag and in how the rotation is read.
    ChunkWriter().I32(0).I32(0).U16(0).U16(form.rotation).U16(0).U16(0)
        .Save(f, form.olderImport ? 0x54541009 : 0x54541057);
    f.SaveRect(CRect(0, 0, kTiffWidth, kTiffHeight));
    f.SaveFileIdentification(tiff.c_str());
    f.SaveCString(form.importer);
    f.SaveCString("");
    // The older import ends one string earlier. Writing this one there would leave a chunk that
    // belongs to nothing.
    if (!form.olderImport)
        f.SaveCString("RdTiff");
}

// Each later form adds one field at the end: colour space, use-embedded flag, extra channels,
// channel count. What a form lacks is filled in by the loader: the flag and the extra channels
// become 0, and the channel count follows from the colour space.
TEST_F(AttrBitimFileTest, OlderColourDataForms) {
    struct Case {
        const char* name;
        uint32_t tag;
        std::initializer_list<uint32_t> fields;
        int channels, extra;
        BOOL useEmbedded;
    };
    // Lab with 2 extra channels still reports 3 channels, because this form derives the count from
    // the colour space. The current form stores it, so RGB with 1 extra reports the 4 in its last
    // field.
    const Case cases[] = {
        {"colour space only: CMYK has 4 channels", TAG_COLORDATA_1, {SIG_CMYK}, 4, 0, FALSE},
        {"colour space only: another has none", TAG_COLORDATA_1, {SIG_XCLR}, 0, 0, FALSE},
        {"colour space and use-embedded flag", TAG_COLORDATA_2, {SIG_7CLR, 1}, 7, 0, TRUE},
        {"and extra channels", TAG_COLORDATA_3, {SIG_LAB, 0, 2}, 3, 2, FALSE},
        {"current", TAG_COLORDATA, {SIG_RGB, 1, 1, 4}, 4, 1, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.file("colour.qvj");
        {
            CJobTagFile file;
            ASSERT_TRUE(file.OpenForSave(path.c_str()));
            ColourData(file, c.tag, c.fields, TRUE);
            ASSERT_TRUE(file.Close());
        }
        CJobTagFile file;
        // No import manager is needed here, because only a profile is read and no image is opened.
        ASSERT_TRUE(file.OpenForLoad(path.c_str(), nullptr));
        CImageProfile profile;
        ASSERT_EQ(profile.Load(file), 16) << file.Error();
        // The colour space is the first field in all of the forms.
        EXPECT_EQ(profile.GetSignature(), *c.fields.begin());
        EXPECT_EQ(profile.GetChannels(), c.channels);
        EXPECT_EQ(profile.GetExtraChannels(), c.extra);
        EXPECT_EQ(profile.GetUseEmbedded(), c.useEmbedded);
        EXPECT_TRUE(profile.GetColorAdapt().IsActive());
    }
}

TEST_F(AttrBitimFileTest, OlderBitmapForms) {
    struct Case {
        const char* name;
        BitimForm form;
        int keepAspect;
        int channels;
        BOOL adaptActive;
        int degrees;
    };
    // Each case changes one part of the chunk sequence, some of them the rotation too. A channel
    // count of 3 is expected where the file names no colour space, and 4 where it says CMYK,
    // although the TIFF itself has three channels.
    const Case cases[] = {
        {"older base keeps the flag; CMYK colour space only",
         {TAG_IMAGEBASE_OLD, [](CJobTagFile& f) { ColourData(f, TAG_COLORDATA_1, {SIG_CMYK}, TRUE); }, false, false,
          90},
         1, 4, TRUE, 90},
        {"colour adaptation in place of colour data",
         {TAG_IMAGEBASE,
          [](CJobTagFile& f) {
              CColorAdapt adapt;
              adapt.SetActive(TRUE);
              adapt.Save(f);
          },
          false, false, 180},
         0, 3, TRUE, 180},
        {"an older adaptation of the active flag alone",
         {TAG_IMAGEBASE, [](CJobTagFile& f) { U32Chunk(f, TAG_COLORADAPT, {1}); }, false, false, 0}, 0, 3, TRUE, 0},
        {"older geometry and import: 1 is a quarter turn", {TAG_IMAGEBASE, nullptr, true, true, 1}, 0, 3, FALSE, 90},
        {"older import in degrees otherwise", {TAG_IMAGEBASE, nullptr, false, true, 270}, 0, 3, FALSE, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created without importer or path, so both have to come from the file through the
        // manager.
        CAttrBitim image;
        int error = 0;
        ASSERT_EQ(LoadHandMade([&](CJobTagFile& f) { WriteBitim(f, c.form, Tiff()); }, &image, &error), 16) << error;
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetName(), "old");
        EXPECT_EQ(image.GetFileName(), "description");
        EXPECT_EQ(image.GetKeepAspect(), c.keepAspect);
        EXPECT_EQ(image.GetProfile()->GetChannels(), c.channels);
        EXPECT_EQ(image.GetProfile()->GetColorAdapt().IsActive(), c.adaptActive);
        // Active and neutral are separate properties: an adaptation can be switched on and still
        // change nothing.
        EXPECT_TRUE(image.GetProfile()->GetColorAdapt().IsNeutral());
        EXPECT_EQ(image.GetRotation(), c.degrees);
        CSize size;
        image.GetSize(&size);
        // 90 and 270 swap the sides: the 40 by 30 source comes out as 30 by 40.
        const bool sideways = c.degrees == 90 || c.degrees == 270;
        EXPECT_EQ(size, sideways ? CSize(kTiffHeight, kTiffWidth) : CSize(kTiffWidth, kTiffHeight));
    }
}

// An importer that cannot be found is no load error. The load succeeds and the image reports
// itself invalid, but its options still have to be read past, or the chunks after it would be
// lost.
TEST_F(AttrBitimFileTest, UnknownImporterLeavesTheImageInvalidAndSkipsItsOptions) {
    BitimForm form;
    form.importer = "NoSuch.dll";
    CAttrBitim image;
    int error = 0;
    const auto write = [&](CJobTagFile& f) {
        WriteBitim(f, form, Tiff());
        f.Save(CTag(0x54541051, 0), nullptr);
        // The size word counts itself: 8 is the word's 4 bytes plus 4 bytes of data.
        const uint8_t block[8] = {8, 0, 0, 0, 1, 2, 3, 4};
        f.GetFile()->Write(block, sizeof block);
        f.SaveListEnd();
    };
    const std::string path = m_dir.file("hand.qvj");
    ASSERT_EQ(LoadHandMade(write, &image, &error), 16) << error;
    EXPECT_FALSE(image.IsValid());
    // The options block was passed: the list end comes next.
    CJobTagFile file;
    // LoadHandMade closes its file on return, so the same file is opened and loaded again here to
    // see where reading stops.
    ASSERT_TRUE(file.OpenForLoad(path.c_str(), m_manager.get()));
    CAttrBitim again;
    ASSERT_EQ(again.Load(file), 16);
    // If the block had been left unread, its bytes would be taken for the next tag.
    EXPECT_EQ(file.NextTag().tag, TAG_LISTEND);
    EXPECT_EQ(file.Error(), 0);
}

// Damaged chunks fail the load with the file's error.
TEST_F(AttrBitimFileTest, DamagedChunksFail) {
    struct Case {
        const char* name;
        std::function<void(CJobTagFile&)> write;
        int error;
    };
    // Writes a sound beginning up to the name and leaves the next chunks to the argument, so the
    // damage lies at a known place.
    const auto base = [](CJobTagFile& f, const std::function<void(CJobTagFile&)>& colour) {
        f.Save(CTag(0x54541005, 0), nullptr);
        U32Chunk(f, TAG_IMAGEBASE, {1});
        f.SaveCString("x");
        colour(f);
    };
    // A short chunk has the right tag but too little data: 2 bytes instead of 4 for the image
    // base, 3 fields instead of 4 for the colour data, 2 values instead of 4 for the geometry, 6
    // bytes instead of 16 for the import. In two cases a list end stands where a required chunk is
    // due.
    const Case cases[] = {
        {"short image base", [](CJobTagFile& f) {
             f.Save(CTag(0x54541005, 0), nullptr);
             U16Chunk(f, TAG_IMAGEBASE, {1});
         }, TAGFILE_ERR_FORMAT},
        {"short colour data", [&](CJobTagFile& f) { base(f, [](CJobTagFile& g) { U32Chunk(g, TAG_COLORDATA, {1, 2, 3}); }); },
         TAGFILE_ERR_FORMAT},
        {"colour data without its adaptation", [&](CJobTagFile& f) {
             // The four fields and the file identification are complete here; only the adaptation
             // that has to follow them is replaced by the list end.
             base(f, [](CJobTagFile& g) {
                 U32Chunk(g, TAG_COLORDATA, {SIG_RGB, 0, 0, 3});
                 g.SaveFileIdentification("");
                 g.SaveListEnd();
             });
         }, TAGFILE_ERR_FORMAT},
        {"short adaptation", [&](CJobTagFile& f) { base(f, [](CJobTagFile& g) { U16Chunk(g, TAG_COLORADAPT, {1}); }); },
         TAGFILE_ERR_FORMAT},
        {"no geometry", [&](CJobTagFile& f) { base(f, [](CJobTagFile& g) { g.SaveListEnd(); }); }, TAGFILE_ERR_FORMAT},
        {"short geometry", [&](CJobTagFile& f) { base(f, [](CJobTagFile& g) { U16Chunk(g, 0x54541034, {1, 1}); }); },
         TAGFILE_ERR_FORMAT},
        {"short import", [&](CJobTagFile& f) {
             base(f, [](CJobTagFile& g) {
                 U16Chunk(g, 0x54541034, {1, 1, 1, 1});
                 g.SavePoint(CPoint(1, 1));
                 g.SavePoint(CPoint(1, 1));
                 U16Chunk(g, 0x54541057, {0, 0, 0});
             });
         }, TAGFILE_ERR_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAttrBitim image;
        int error = 0;
        // Both results matter: a failed load returns 0, and the file has to name the reason as
        // well.
        EXPECT_EQ(LoadHandMade(c.write, &image, &error), 0);
        EXPECT_EQ(error, c.error);
    }
}

// Here the chunks are complete, but a length inside the data is wrong. That is reported as
// damaged, not as the format error of the short chunks above.
TEST_F(AttrBitimFileTest, OptionsBlockBeyondItsChunkFails) {
    const std::string path = m_dir.file("options.qvj");
    {
        // A real image is saved first, so the load gets as far as the options block before it
        // fails.
        CAttrBitim source(m_importer, CString(Tiff().c_str()), nullptr);
        CJobTagFile file;
        ASSERT_TRUE(file.OpenForSave(path.c_str()));
        source.Save(file, 0);
        file.Save(CTag(0x54541051, 0), nullptr);
        // A size word of 64 in a block of 8 bytes, and a chunk after it.
        const uint8_t block[8] = {64, 0, 0, 0, 1, 2, 3, 4};
        file.GetFile()->Write(block, sizeof block);
        // After its 8 bytes the block would still need 56 to reach 64, and this text of 62
        // characters supplies them. The load therefore has to fail on the size word itself, not
        // because the file ends.
        file.SaveCString("after the block, long enough to be read as the rest of a block");
        ASSERT_TRUE(file.Close());
    }
    CJobTagFile file;
    ASSERT_TRUE(file.OpenForLoad(path.c_str(), m_manager.get()));
    CAttrBitim loaded;
    EXPECT_EQ(loaded.Load(file), 0);
    EXPECT_EQ(file.Error(), TAGFILE_ERR_DAMAGED);
}

}  // namespace
