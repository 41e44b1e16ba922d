// The TIFF export of the current image: the save dialog's types by the image's profile name, the
// colour conversion of each type read back from the file, a tile exporting its source, the space
// check before anything is written, the reported failures and a cancel, neither leaving a half file.
#include "app/tiff_export.h"

#include "dialogs/error_ids.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "colormgmt/rgb_profile.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "platform/base/abort_box.h"
#include "platform/base/progress.h"
#include "platform/ui/abort_box_wnd.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "resources/common/framework_ids.h"
#include "tests/app/job_fixtures.h"

#include <QApplication>
#include <QSet>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Rows of channel c at (x, y) = x + 3y + 7c, as many channels as the conversion asks for.
class ExportImg : public CAbstImg {
public:
    // The source path serves twice: whole, as the source name that the dialog's starting folder
    // comes from, and cut to its file part in m_name.
    ExportImg(CSize size, const char* source) : m_size(size), m_source(source) { m_name = SplitFileName(source); }
    int Save(CTagFile&, int) override { return 0; }
    int Load(CTagFile&) override { return 0; }
    std::unique_ptr<CAbstImg> Clone() const override { return nullptr; }
    CString GetSourceName() const override { return m_source; }
    std::unique_ptr<CAbstImg> CloneCropped(const CRect&) const override { return nullptr; }
    void GetCroppedSize(CSize* out) const override { *out = m_size; }
    void GetSourceSize(CSize* out) const override { *out = m_size; }
    void GetSize(CSize* out) const override { *out = m_size; }
    // The count lets a test tell an export refused early (0) from one that went on to read the
    // image (1).
    int PrepareRaster() override {
        ++prepared;
        return 1;
    }
    // The target profile decides the channel count, three when there is none. The row buffer gets
    // its size here, so this has to run before GetRenderRow, which writes into it unchecked.
    int BeginRender(const CProfileBase* target, int) override {
        m_channels = target ? target->GetChannels() : 3;
        m_row.assign(size_t(m_size.cx) * size_t(m_channels), 0);
        return 1;
    }
    void EndRender() override {}
    // The hook runs before the failure check, so a test can change state at a row and have that
    // same row fail. Each call refills the one buffer, so a returned pointer holds its row just
    // until the next call.
    const BYTE* GetRenderRow(int row) override {
        if (onRow) onRow(row);
        if (row == failRow) return nullptr;
        // Channels are interleaved: at x = 1, row 2, channel 2 the byte is 1 + 6 + 14 = 21. Larger
        // sums wrap at 256.
        for (int x = 0; x < m_size.cx; ++x)
            for (int c = 0; c < m_channels; ++c) m_row[size_t(x * m_channels + c)] = BYTE(x + 3 * row + 7 * c);
        return m_row.data();
    }
    int IsValid() const override { return 1; }
    int GetErrorCode() const override { return error; }
    double GetScaleX() const override { return 1; }
    double GetScaleY() const override { return 1; }
    void SetRotation(int) override {}
    int GetRotation() const override { return 0; }
    int GetChannelCount() const override { return m_channels; }
    int GetColorModel() const override { return IMG_MODEL_RGB; }

    int prepared = 0;
    // No row has the number -1, so by default every row is delivered. The error code below is
    // independent: a row can fail while it stays 0.
    int failRow = -1;
    int error = 0;
    std::function<void(int)> onRow;

private:
    CSize m_size;
    CString m_source;
    int m_channels = 3;
    std::vector<BYTE> m_row;
};

class FakeExportEnv : public ITiffExportEnv {
public:
    const CProfileBase* GetMonitorProfile() override { return &monitor; }
    const CProfileBase* GetPrinterProfile() override { return &printer; }
    double GetResolution() override { return 300; }
    // The byte count is filled in even when the answer is false, so an exporter that ignored the
    // result would see plenty of space.
    bool GetFreeSpace(const char*, std::uint64_t& bytes) override {
        bytes = freeBytes;
        return known;
    }
    CRgbProfile monitor;
    // Four channels against the three of a plain export, which is what makes the sample counts and
    // the space needed differ by type.
    CPrinterProfile printer{4};
    std::uint64_t freeBytes = std::uint64_t(1) << 40;
    bool known = true;
};

class CExportTestApp : public CWinApp {
public:
    CExportTestApp() : CWinApp("Export Test") {}
};

// Runs the tiffinfo tool, which must be installed. Its error output is merged in, so a file it
// can't read shows its message in the failed expectation. Without a pipe the result is empty and
// the searches in it fail.
std::string TiffInfo(const std::string& path) {
    std::string out;
    if (FILE* p = popen(("tiffinfo '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class TiffExportTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        auto service = std::make_unique<CScriptedDialogService>();
        // The raw pointer is taken before ownership moves to the framework. It is good for as long
        // as this service stays installed, which is until TearDown.
        files = service.get();
        AfxSetDialogService(std::move(service));
        SetTiffExportEnv(&env);
        app = std::make_unique<CExportTestApp>();
        app->InitApplication();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        app->m_pMainWnd = &main;
        // The flag is static and outlives a test, so a cancel in one would otherwise carry over
        // into the next.
        CAbortBox::bUserAbort = false;
    }
    void TearDown() override {
        // The application lets go of the window before it is destroyed, so it doesn't keep a
        // pointer to a dead main window.
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        // Events still queued for the destroyed window are delivered while the application object
        // exists. The rounds repeat because handling one event can post another.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        app.reset();
        // The environment is a member of this fixture, so the exporter must drop its pointer
        // before the fixture goes.
        SetTiffExportEnv(nullptr);
        AfxSetDialogService(nullptr);
        JobDocTest::TearDown();
    }

    // An item of an image of that size whose source lies in the test's folder.
    CPlacedImg* Item(CSize size, ExportImg** image) {
        auto owned = std::make_unique<ExportImg>(size, dir.file("photo.tif").c_str());
        *image = owned.get();
        // The item owns the image and the fixture owns the item, so both pointers handed to the
        // test stay good until the fixture is destroyed.
        items.push_back(std::make_unique<CPlacedImg>(std::move(owned), nullptr));
        return items.back().get();
    }
    int Export(CPlacedImg* item, const std::string& path, int type) {
        // The answer has to be in place before the export asks for a file. The type is the filter
        // choice the dialog reports back.
        files->AnswerFile({CString(path)}, type);
        return ExportTiff(item, &main);
    }
    // Only the files the export was meant to leave.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    FakeExportEnv env;
    CScriptedDialogService* files = nullptr;
    std::unique_ptr<CExportTestApp> app;
    CWnd main;
    std::vector<std::unique_ptr<CPlacedImg>> items;
};

TEST_F(TiffExportTest, TheSaveDialogOffersALabTypeOnlyForANamedProfileAndACancelDoesNothing) {
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named profile" : "unnamed profile");
        ExportImg* image = nullptr;
        CPlacedImg* item = Item(CSize(8, 4), &image);
        // Giving the profile a path is what names it here, and it adds the fourth type to the
        // three others.
        if (named) image->GetProfile()->SetPath("/profiles/scanner.icc");
        files->CancelFile();
        EXPECT_EQ(ExportTiff(item, &main), 0);

        const CFileRequest& request = files->Requests().back().file;
        EXPECT_FALSE(request.open);
        EXPECT_TRUE(request.flags & OFN_OVERWRITEPROMPT);
        EXPECT_EQ(request.title, "Export as TIFF: photo.tif");
        EXPECT_EQ(request.fileName, "Export of photo");
        EXPECT_EQ(request.initialDir, dir.path().string().c_str());
        // Every type maps back to its own index in the toolkit's dialog.
        const QStringList types = ConvertFilterSyntax(request.filter);
        EXPECT_EQ(types.size(), named ? 4 : 3) << request.filter.c_str();
        // A set drops duplicates, so equal sizes mean that no two types read the same.
        EXPECT_EQ(QSet<QString>(types.begin(), types.end()).size(), types.size());
    }
    EXPECT_EQ(recorder.AskedCount(), 0u);
    EXPECT_TRUE(Files().empty());
}

TEST_F(TiffExportTest, EachTypeWritesItsConversionAtTheDeviceResolution) {
    struct Case {
        int type;
        const char* samples;
        const char* photometric;
    } cases[] = {
        {TIFF_EXPORT_PLAIN, "Samples/Pixel: 3", "RGB color"},
        {TIFF_EXPORT_MONITOR, "Samples/Pixel: 3", "RGB color"},
        {TIFF_EXPORT_PRINTER, "Samples/Pixel: 4", "separated"},
        {TIFF_EXPORT_LAB, "Samples/Pixel: 3", "L*a*b*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ExportImg* image = nullptr;
        CPlacedImg* item = Item(CSize(9, 5), &image);
        // The Lab type is offered for a named profile, so every case gets one and the type is the
        // sole difference between them.
        image->GetProfile()->SetPath("/profiles/scanner.icc");
        const std::string path = dir.file("out" + std::to_string(c.type) + ".tif");
        ASSERT_EQ(Export(item, path, c.type), 1);
        const std::string info = TiffInfo(path);
        EXPECT_NE(info.find(c.samples), std::string::npos) << info;
        EXPECT_NE(info.find(c.photometric), std::string::npos) << info;
        // Width and height differ, so swapping them would show.
        EXPECT_NE(info.find("Image Width: 9 Image Length: 5"), std::string::npos) << info;
        EXPECT_NE(info.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << info;
    }
    EXPECT_EQ(recorder.AskedCount(), 0u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"out1.tif", "out2.tif", "out3.tif", "out4.tif"}));
}

TEST_F(TiffExportTest, ATileExportsTheWholeSourceImage) {
    ExportImg* image = nullptr;
    auto source = std::make_unique<ExportImg>(CSize(40, 30), dir.file("poster.tif").c_str());
    image = source.get();
    // The last tile to go deletes the group.
    auto* group = new CTileGroup(std::make_unique<CPlacedImg>(std::move(source), nullptr),
                                 std::make_unique<CTileGrid>(40, 30, 20, 15));
    // The grid cuts 40 x 30 into four tiles of 20 x 15 and this is the last, at the bottom right.
    // A file of 20 x 15 would mean the tile itself had been exported.
    CPlacedImg tile(group, CRect(20, 15, 40, 30), 3, nullptr);
    const std::string path = dir.file("poster-out.tif");
    ASSERT_EQ(Export(&tile, path, TIFF_EXPORT_PLAIN), 1);
    EXPECT_EQ(files->Requests().back().file.fileName, "Export of poster");
    EXPECT_NE(TiffInfo(path).find("Image Width: 40 Image Length: 30"), std::string::npos);
    EXPECT_EQ(image->prepared, 1);
}

TEST_F(TiffExportTest, TooLittleSpaceForTheBytesWrittenIsRefusedBeforeWriting) {
    struct Case {
        const char* what;
        int type;
        std::uint64_t freeBytes;
        bool known;
        int result;
    } cases[] = {
        // 10 x 10 pixels: 300 bytes for three channels, 400 for the printer's four.
        {"the printer's four channels count", TIFF_EXPORT_PRINTER, 399, true, 0},
        {"exactly enough", TIFF_EXPORT_PRINTER, 400, true, 1},
        {"three channels fit", TIFF_EXPORT_PLAIN, 300, true, 1},
        {"unknown free space counts as none", TIFF_EXPORT_PLAIN, std::uint64_t(1) << 40, false, 0},
    };
    // Each case writes to its own name, so a file left by one case can't satisfy the existence
    // check of the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportImg* image = nullptr;
        CPlacedImg* item = Item(CSize(10, 10), &image);
        env.freeBytes = c.freeBytes;
        env.known = c.known;
        // The recorder keeps its messages across the cases, so each case counts from where the
        // last one ended.
        const size_t before = recorder.AskedCount();
        const std::string path = dir.file("space" + std::to_string(n++) + ".tif");
        EXPECT_EQ(Export(item, path, c.type), c.result);
        EXPECT_EQ(fs::exists(path), c.result == 1);
        if (c.result == 0) {
            EXPECT_EQ(image->prepared, 0) << "nothing is read before the check";
            ASSERT_EQ(recorder.AskedCount(), before + 1);
            EXPECT_EQ(recorder.Asked().back().helpId, unsigned(AFX_IDP_FAILED_DISK_FULL));
        }
    }
}

TEST_F(TiffExportTest, FailuresAreReportedAndLeaveAnOverwrittenFileAsItWas) {
    const std::string path = dir.file("kept.tif");
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the first export.
    std::ofstream(path) << "the operator's old file";
    struct Case {
        const char* what;
        int imageError;
        std::string target;
        unsigned shown;
    } cases[] = {
        {"an image error names the image", 17, path, 0},
        {"a writer error without one", 0, dir.file("missing/folder/out.tif"), IDS_TIFF_EXPORT_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportImg* image = nullptr;
        CPlacedImg* item = Item(CSize(6, 6), &image);
        // Row 2 fails after rows 0 and 1 were delivered, so the export breaks off midway. In the
        // other case the image is sound and the target's folder doesn't exist.
        image->failRow = c.imageError ? 2 : -1;
        image->error = c.imageError;
        CAbortBox::bUserAbort = true;  // left from an earlier cancel: the box clears it
        const size_t before = recorder.AskedCount();
        EXPECT_EQ(Export(item, c.target, TIFF_EXPORT_PLAIN), 0);
        ASSERT_EQ(recorder.AskedCount(), before + 1);
        const CMessageRequest shown = recorder.Asked().back();
        // A zero marks the case checked by its text, which must carry the image's own error
        // number, 17.
        if (c.shown) EXPECT_EQ(shown.helpId, c.shown);
        else EXPECT_NE(shown.text.Find("Img Error #17"), -1) << shown.text.c_str();
    }
    EXPECT_EQ(Contents(path), "the operator's old file");
    // The listing also rules out a leftover temporary file and a newly created "missing" folder.
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.tif"});
}

TEST_F(TiffExportTest, ACancelDuringTheWritingGivesMinusOneAndNoFileWithTheMainWindowDisabledMeanwhile) {
    ExportImg* image = nullptr;
    CPlacedImg* item = Item(CSize(6, 20), &image);
    bool mainDisabled = false, boxShown = false;
    // The hook looks from inside the writing, because the disabled window and the box are gone
    // again once the export returns. It captures locals by reference, which holds since no row is
    // fetched after this test's export.
    image->onRow = [&](int row) {
        if (row != 4) return;
        mainDisabled = !main.GetSafeHwnd()->isEnabled();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<CAbortBoxDlg*>(CWnd::FromHandle(w)); box && w->isVisible() && w->isEnabled())
                boxShown = true;
        // Setting the flag takes the place of pressing the box's button.
        CAbortBox::bUserAbort = true;
    };
    // The cancelled row also comes back null with error code 0, the same as a failed read. The
    // flag must win: the result is -1 and no message appears, where a failure would give 0 and
    // report one.
    image->failRow = 4;
    EXPECT_EQ(Export(item, dir.file("cancelled.tif"), TIFF_EXPORT_PLAIN), -1);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(main.GetSafeHwnd()->isEnabled());
    EXPECT_EQ(recorder.AskedCount(), 0u);
    EXPECT_TRUE(Files().empty());
}
