// The image import dialog in the toolkit's file dialog, scripted: the preview switch that stays off
// for the rest of the run, the favourite folders that follow and move the dialog, several chosen files
// previewing the first, a silent cancel, the snapshot update on a double click and the repaint on a
// thumbnail change; and the text rules of the panel.
#include "app/import_dlg.h"

#include "app/image_browse.h"
#include "app/snapshot.h"
#include "app/snapshot_store.h"
#include "app/snapshot_update_hook.h"
#include "dialogs/shell_notify.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/sys_colors.h"
#include "resources/qvui7/import_dlg_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ImportPanelText, TheCurrentFileIsTheNamePartOrTheFirstQuotedName) {
    // With multiple off, the folder part is cut from the text. With it on, the first quoted name
    // counts: a missing closing quote takes the rest of the text, and a text without quotes is
    // taken whole.
    struct Case {
        const char* text;
        bool multiple;
        const char* file;
    } cases[] = {
        {"a.tif", false, "a.tif"},
        {"sub/a.tif", false, "a.tif"},
        {"\"b.tif\" \"a.tif\"", true, "b.tif"},
        {"\"only.tif\"", true, "only.tif"},
        {"\"open.tif", true, "open.tif"},
        {"plain.tif", true, "plain.tif"},
        {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(orva::CurrentFileOfName(c.text, c.multiple), c.file) << c.text;
}

TEST(ImportPanelText, TheOldSizeTextCountsStartedKilobytes) {
    // Sizes round up to whole kilobytes: 1024 bytes are 1 K and one byte more makes 2 K. There is
    // no step to megabytes, so 3 << 20 bytes read 3072 K.
    const std::pair<std::int64_t, const char*> cases[] = {{1, "1 K"}, {1024, "1 K"}, {1025, "2 K"}, {3 << 20, "3072 K"}};
    for (const auto& [size, text] : cases) EXPECT_EQ(orva::ImportSizeText(size), text) << size;
}

// The panel sits inside the file dialog, so its top-level widget is the dialog; the cast gives
// null if it is another kind of window.
QFileDialog* DialogOf(CWnd& panel) { return qobject_cast<QFileDialog*>(panel.GetSafeHwnd()->window()); }
// The cast is to a reference and throws on a wrong panel type instead of returning null.
orva::CImportPanel& PanelOf(CWnd& panel) { return dynamic_cast<orva::CImportPanel&>(panel); }

QComboBox* Favourites(CWnd& panel) { return qobject_cast<QComboBox*>(panel.GetDlgItemWidget(IDC_IMPORT_FAVOURITES)); }
QAbstractButton* PreviewBox(CWnd& panel) { return qobject_cast<QAbstractButton*>(panel.GetDlgItemWidget(IDC_IMPORT_PREVIEW_ON)); }

void Choose(QComboBox* combo, int index) {
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is emitted by hand to act like a real choice.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Pixels of the preview area in that colour.
int Pixels(orva::CImportPanel& panel, QRgb colour) {
    CWnd& preview = panel.GetPreview();
    // Paints what is still pending first, so that the count reflects the latest change of file or
    // switch.
    preview.UpdateWindow();
    const QImage image = preview.GetSafeHwnd()->grab().toImage();
    // The mask drops the alpha byte, and the match is exact. Blended edge pixels of text do not
    // count, so tests ask only for more than zero or for none.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// The colour the name text is drawn in.
QRgb TextColour() {
    // COLORREF holds red in its lowest byte and QRgb holds blue there, so the channels are
    // repacked one by one.
    const COLORREF c = GetSysColor(COLOR_WINDOW);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Flat fill of the stored snapshots: a single pixel of it in the preview shows that the picture
// was drawn.
constexpr QRgb kPictureBlue = 0xFF1030C0;

// Builds one PNG chunk: length, type, data and checksum, with both numbers in big-endian order.
// The length counts the data alone, while the checksum covers type and data.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    for (int shift : {24, 16, 8, 0}) out += char((data.size() >> shift) & 0xFF);
    const std::string body = type + data;
    const std::uint32_t crc = PngCrc32(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    out += body;
    for (int shift : {24, 16, 8, 0}) out += char((crc >> shift) & 0xFF);
    return out;
}

// A stored snapshot of the image file, one colour, stamped as the album program stamps it.
void StoreSnapshot(const std::string& imagePath, QSize size, QRgb colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    CSnapshotStamp stamp;
    // The image file must exist by now, since its path, size and time go into the stamp. A failed
    // assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(StampOfFile(imagePath, &stamp));
    // The five zero bytes end the keyword, say that the text is not compressed (two bytes), and
    // close an empty language tag and an empty translated keyword. The tEXt chunks need only one
    // zero, added as a char because a "\0" literal would append nothing.
    const std::string chunks = Chunk("iTXt", std::string("Source") + std::string(5, '\0') + stamp.path) +
                               Chunk("tEXt", std::string("Source-Size") + '\0' + std::to_string(stamp.size)) +
                               Chunk("tEXt", std::string("Source-Time") + '\0' + std::to_string(stamp.mtime));
    std::string bytes = png.toStdString();
    // The header chunk is 25 bytes: 4 for the length, 4 for the type, 13 of data and 4 for the
    // checksum. The new chunks therefore go in at offset 33, ahead of the image data.
    bytes.insert(8 + 25, chunks);  // after the signature and the header chunk
    // An output stream does not create folders, so this has to come before the write.
    fs::create_directories(SnapshotStoreFolder());
    std::ofstream(SnapshotFilePath(imagePath, SNAPSHOT_KIND_SNAPSHOT), std::ios::binary) << bytes;
}

class ImportDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // Scripts and the dialog service are global to the process, so whatever an earlier test
        // left is cleared first.
        AfxClearModalScripts();
        AfxSetDialogService(nullptr);
        // The ini file is global too. Its old name is kept for TearDown, and the entries written
        // below go to the temporary folder.
        m_oldIni = IniFile.GetFileName();
        IniFile.SetFileName(dir.file("QvUser.ini").c_str());
        for (const char* f : {"a/a1.tif", "a/a2.tif", "fav1/f.tif", "fav2/g.tif"}) {
            fs::create_directories(fs::path(dir.file(f)).parent_path());
            // The content cannot be decoded as a picture, so a picture in the preview can only
            // come from a stored snapshot.
            std::ofstream(dir.file(f)) << "not really an image";
        }
        IniFile.PutIndexedEntry(IniImageFolder, 1, Folder("fav1").c_str());
        // This entry ends in a separator and the first does not; the favourites test relies on the
        // difference.
        IniFile.PutIndexedEntry(IniImageFolder, 2, (Folder("fav2") + "/").c_str());
        // Takes out the current factory and remembers it before the import dialog is registered,
        // so that TearDown can put it back.
        m_previous = SetImageDialogFactory({});
        orva::RegisterImportDialog();
    }
    void TearDown() override {
        // Checked before the queue is cleared: a script left over means that the dialog never
        // opened and its expectations never ran.
        EXPECT_FALSE(AfxHasModalScript()) << "a queued script was not run";
        AfxClearModalScripts();
        SetImageDialogFactory(m_previous);
        SetSnapshotUpdateHook({});
        // The switch is static and outlives each dialog, so one test turning it off would
        // otherwise reach the next.
        orva::CImportPanel::SetPreviewSwitch(TRUE);
        IniFile.SetFileName(m_oldIni.c_str());
        // Lets events still posted by the closed dialogs run while the temporary folders, which
        // are members, still exist.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    std::string Folder(const char* name) const { return dir.file(name); }
    // Runs the script in the dialog; it must end the dialog itself.
    static void Script(std::function<void(CWnd& panel, QFileDialog& dialog)> script) {
        // Only queues the script; it runs inside the next modal dialog, so it has to be queued
        // before the browse call. The script is captured by value because this function has
        // returned by then.
        AfxQueueModalScript([script](CWnd& panel) {
            QFileDialog* dialog = DialogOf(panel);
            ASSERT_NE(dialog, nullptr);
            script(panel, *dialog);
            // A script that leaves the dialog open gets a cancel here; otherwise the browse call
            // would not return.
            if (dialog->isVisible()) dialog->reject();
        });
    }

    ScopedConfigHome home;
    TempDir dir;
    CMessageRecorder recorder;

private:
    // Bound to recorder and declared after it, so it is destroyed first and does not outlive what
    // it refers to.
    CScopedMessageService m_messages{recorder};
    CString m_oldIni;
    ImageDialogFactory m_previous;
};

TEST_F(ImportDlgTest, SwitchingThePreviewOffHidesThePictureAtOnceAndStaysOffForTheNextDialog) {
    // Only a1.tif gets a snapshot, so a2.tif can serve as the file without a picture.
    StoreSnapshot(dir.file("a/a1.tif"), QSize(40, 20), kPictureBlue);
    Script([](CWnd& panel, QFileDialog& dialog) {
        orva::CImportPanel& import = PanelOf(panel);
        ASSERT_TRUE(PreviewBox(panel)->isChecked());
        EXPECT_EQ(import.GetPreviewPath(), import.GetCurrentFolder() + "/a1.tif");
        EXPECT_GT(Pixels(import, kPictureBlue), 0) << "the stored snapshot";
        EXPECT_EQ(Pixels(import, TextColour()), 0);

        // Setting the text of the name field is enough to change the preview; no file has to be
        // picked in the list.
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("a2.tif"));
        EXPECT_EQ(Pixels(import, kPictureBlue), 0);
        EXPECT_GT(Pixels(import, TextColour()), 0) << "no snapshot: the area names the file";

        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("a1.tif"));
        // Back on the file with a snapshot, the click must blank the area completely: neither the
        // picture nor the file name may remain.
        PreviewBox(panel)->click();
        EXPECT_FALSE(orva::CImportPanel::GetPreviewSwitch());
        EXPECT_EQ(Pixels(import, kPictureBlue), 0);
        EXPECT_EQ(Pixels(import, TextColour()), 0);
    });
    CString path = "a1.tif";
    EXPECT_FALSE(BrowseImageFile(path, 0, "Insert image", Folder("a").c_str()));

    // A second dialog in the same process shows that the state comes from the static switch and
    // not from the closed panel.
    Script([](CWnd& panel, QFileDialog&) {
        EXPECT_FALSE(PreviewBox(panel)->isChecked());
        EXPECT_EQ(Pixels(PanelOf(panel), kPictureBlue), 0);
    });
    EXPECT_FALSE(BrowseImageFile(path, 0, "Insert image", Folder("a").c_str()));
}

TEST_F(ImportDlgTest, TheFavouriteOfTheCurrentFolderIsSelectedAndChoosingAnotherMovesTheDialog) {
    Script([this](CWnd& panel, QFileDialog& dialog) {
        QComboBox* favourites = Favourites(panel);
        ASSERT_EQ(favourites->count(), 2);
        EXPECT_EQ(dialog.windowTitle(), "Insert image");
        EXPECT_EQ(favourites->currentIndex(), 1) << "the stored entry ends in a separator";

        // Index 0 is fav1. The choice has to move the dialog itself, and the panel must then
        // report the same folder.
        Choose(favourites, 0);
        EXPECT_EQ(QDir(dialog.directory()).absolutePath().toStdString(), Folder("fav1"));
        EXPECT_EQ(PanelOf(panel).GetCurrentFolder(), Folder("fav1").c_str());
        EXPECT_EQ(favourites->currentIndex(), 0);

        // The other direction: the dialog moves and the list follows, with -1 clearing the
        // selection instead of keeping the old favourite.
        dialog.setDirectory(QString::fromStdString(Folder("a")));
        EXPECT_EQ(PanelOf(panel).GetCurrentFolder(), Folder("a").c_str());
        EXPECT_EQ(favourites->currentIndex(), -1) << "no favourite for this folder";
    });
    CString path;
    EXPECT_FALSE(BrowseImageFile(path, 0, "Insert image", Folder("fav2").c_str()));
}

TEST_F(ImportDlgTest, WithSeveralFilesChosenTheFirstIsPreviewedAndAllAreReturnedInOrder) {
    // The browse call below passes no folder, so the dialog starts in this stored one.
    IniFile.PutString(IniQvLastImageFolder, Folder("a").c_str());
    Script([](CWnd& panel, QFileDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        // The names are not in alphabetical order, so both the preview and the result show that
        // the typed order counts.
        field->setText(QStringLiteral("\"a2.tif\" \"a1.tif\""));
        EXPECT_EQ(PanelOf(panel).GetCurrentFile(), "a2.tif");
        EXPECT_EQ(PanelOf(panel).GetPreviewPath(), PanelOf(panel).GetCurrentFolder() + "/a2.tif");
        // accept is protected in QFileDialog, so it is called by name. The direct connection
        // closes the dialog before Script looks whether it is still visible and would cancel it.
        QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    });
    std::vector<CString> paths;
    int filterIndex = 0;
    ASSERT_TRUE(BrowseImageFiles(paths, 0, "Insert images", nullptr, &filterIndex));
    EXPECT_EQ(paths, (std::vector<CString>{dir.file("a/a2.tif").c_str(), dir.file("a/a1.tif").c_str()}));
    EXPECT_EQ(IniFile.GetString(IniQvLastImageFolder), Folder("a").c_str());
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

TEST_F(ImportDlgTest, CancelShowsNothingAndKeepsTheLastFolder) {
    IniFile.PutString(IniQvLastImageFolder, Folder("a").c_str());
    Script([](CWnd&, QFileDialog& dialog) { dialog.reject(); });
    // A value set beforehand shows that a cancel leaves the caller's path as it was.
    CString path = "a1.tif";
    EXPECT_FALSE(BrowseImageFile(path, 0, "Insert image", nullptr));
    EXPECT_EQ(path, "a1.tif");
    EXPECT_EQ(IniFile.GetString(IniQvLastImageFolder), Folder("a").c_str());
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

TEST_F(ImportDlgTest, ADoubleClickAsksForANewSnapshotAndAThumbnailChangeRepaintsThePreview) {
    // Both the hook and the script refer to this list; that holds because the script runs before
    // the browse call returns and TearDown removes the hook.
    std::vector<CString> updates;
    SetSnapshotUpdateHook([&](const CString& path) { updates.push_back(path); });
    Script([&](CWnd& panel, QFileDialog&) {
        CWnd& preview = PanelOf(panel).GetPreview();
        // A simulated double click also sends plain presses and releases, so the single update
        // expected below shows that these do not ask for a snapshot.
        QTest::mouseDClick(preview.GetSafeHwnd(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // Clears any pending paint, so that the update region found after the broadcast can only
        // come from the broadcast.
        preview.UpdateWindow();
        CRect dirty;
        EXPECT_FALSE(preview.GetUpdateRect(&dirty));
        BroadcastToThreadWindows(SHELL_NOTIFY_THUMBNAIL, dir.file("a/a1.tif").c_str());
        EXPECT_TRUE(preview.GetUpdateRect(&dirty)) << "a thumbnail change repaints the preview";
    });
    CString path = "a1.tif";
    EXPECT_FALSE(BrowseImageFile(path, 0, "Insert image", Folder("a").c_str()));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], dir.file("a/a1.tif").c_str());
}

// For reviewers, on an X server of its own: the dialog with its panel.
TEST_F(ImportDlgTest, DISABLED_Screenshot) {
    // The name prefix keeps this test out of normal runs. When it is asked for, it needs the
    // target folder in the environment and stops here without it.
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    StoreSnapshot(dir.file("a/a1.tif"), QSize(160, 100), kPictureBlue);
    Script([folder](CWnd&, QFileDialog& dialog) {
        dialog.resize(900, 520);
        // About 300 ms of event handling, so that the new size, the file list and the preview are
        // laid out and painted before the picture is taken.
        for (int i = 0; i < 30; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        QDir().mkpath(folder);
        EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath("import_dialog.png")));
    });
    CString path = "a1.tif";
    EXPECT_FALSE(BrowseImageFile(path, 0, "Insert image", Folder("a").c_str()));
}

}  // namespace
