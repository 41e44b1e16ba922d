// The input profile command on a bitmap and on a composite PostScript image with two RGB parts:
// the chooser's answer applied, undone and redone (path and use-embedded flag), Lab images left
// out, and the part loop coming back with the next entry until it is cancelled.
#include "app/image_profile_cmd.h"

#include "app/sub_images.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/image_profile.h"
#include "dialogs/profile_chooser_dlg.h"
#include "engine/placed_img.h"
#include "engine/raster_cache.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "platform/image/imp_lib_mgr.h"
#include "platform/image/write_tiff.h"
#include "postscript/combi_bitim.h"
#include "resources/qvui7/profile_chooser_ids.h"
#include "tests/app/job_fixtures.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/postscript/ps_fixture.h"

#include <QAbstractButton>
#include <QComboBox>

#include <cstring>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The tests run CImageProfileCmd on a document from JobDocTest and answer its dialogs by script.
// Run queues one script for each chooser it expects, then executes the command; the choosers list
// the profile files that SetUp wrote into the temporary profile folders. For a composite image,
// ScriptedChoice takes the place of the part selection, so a test decides which part comes next
// and when the loop ends. The results are read from the images' profiles, through pointers kept
// from before the document took the images, and then checked again after Undo and Redo. Each
// fixture's SetUp calls its base first, since it builds on the folders and the document made
// there.
void Press(CWnd& dlg, int id) { dlg.OnCommand(MAKEWPARAM(unsigned(id), BN_CLICKED), 0); }
// A name missing from the list gives index -1, which leaves the combo box with nothing selected.
void Choose(CWnd& dlg, const char* name) {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_CHOOSER_LIST));
    combo->setCurrentIndex(combo->findText(name));
}
std::string Chosen(CWnd& dlg) {
    return qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_CHOOSER_LIST))->currentText().toStdString();
}

// Reports a chosen colour model and embedded state, so the command can be tried on each kind of
// image without reading a file.
class ModelImg : public CountedImg {
public:
    ModelImg(int model, bool embedded = false) : CountedImg(CSize(40, 30), "photo.tif"), m_model(model), m_embedded(embedded) {}
    int GetColorModel() const override { return m_model; }
    int HasEmbeddedProfile() const override { return m_embedded; }

private:
    int m_model;
    bool m_embedded;
};

// Answers the part choice from a list (an index among the parts, -1 the document, -2 cancel) and
// records each preselection.
class ScriptedChoice : public IItemChoice {
public:
    // index works both ways: it arrives as the preselected entry and leaves as the chosen one.
    BOOL Choose(CAbstImg&, int kind, int& index, CAbstImg*& chosen) override {
        EXPECT_EQ(kind, SUBIMG_RGB_CMYK);
        // Recorded before the cancel test, so a cancelled round leaves its preselection too: the
        // answers 0, 1, -2 give three records.
        preselected.push_back(index);
        // An empty list counts as cancel, so a loop that asks more often than the test planned
        // still ends. The -2 itself is not taken off the list.
        if (answers.empty() || answers.front() == -2) return FALSE;
        index = answers.front();
        answers.erase(answers.begin());
        // The document entry has no part of its own and is reported as null.
        chosen = index < 0 ? nullptr : parts[size_t(index)];
        return TRUE;
    }
    std::vector<int> answers;
    std::vector<int> preselected;
    // Not owned; the parts belong to the composite image.
    std::vector<CAbstImg*> parts;
};

class ImageProfileCmdTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        fs::create_directories(m_base);
        CProfPathSettings::CreateProfileFolders(m_base.c_str());
        GetAppSettings().SetUserSettings(&m_usm);
        GetAppSettings().SetBasePath(m_base.c_str());
        // The chooser tests count on exactly these files: two for RGB and one for CMYK.
        WriteSrgbProfile(Folder("InputRgb") + "/camera.icm");
        WriteSrgbProfile(Folder("InputRgb") + "/scanner.icm");
        WriteCmykPrinterProfile(Folder("InputCmyk") + "/coated.icm");
        // The choice is shared by the whole process, so the one in place before is kept and put
        // back in TearDown.
        m_previousChoice = SetItemChoice(&m_choice);
        SetSubImageLister([](CAbstImg& image) {
            std::vector<CAbstImg*> parts = CImageProfileCmd::PartImages(image);
            // PartImages may hold null entries; the list given to the command has only real
            // images.
            parts.erase(std::remove(parts.begin(), parts.end(), nullptr), parts.end());
            return parts;
        });
    }
    void TearDown() override {
        SetSubImageLister(nullptr);
        SetItemChoice(m_previousChoice);
        JobDocTest::TearDown();
        // m_usm is a member of this fixture, so the application settings must let go of it before
        // it is destroyed.
        GetAppSettings().SetUserSettings(nullptr);
    }
    std::string Folder(const char* name) const { return m_base + "/" + name; }
    CPlacedImg* Place(std::unique_ptr<CAbstImg> image) {
        auto* item = new CPlacedImg(std::move(image), nullptr);
        Doc().AddItems(CSelection(item, 0));
        return item;
    }
    // Runs the command with one chooser script per chooser it shows.
    void Run(std::vector<std::function<void(CProfileChooserDlg&)>> choosers) {
        // All scripts are queued before Execute, because the choosers are modal and open one after
        // another inside it.
        for (auto& script : choosers)
            AfxQueueModalScript([script](CWnd& w) { script(static_cast<CProfileChooserDlg&>(w)); });
        auto* cmd = new CImageProfileCmd(&Doc());
        cmd->Execute();
    }

    // Must stay the first of these members: m_base, m_main and m_usm take their paths from it, and
    // members are initialised in the order of declaration.
    TempDir m_dir;
    std::string m_base = m_dir.file("profiles");
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    ScriptedChoice m_choice;
    IItemChoice* m_previousChoice = nullptr;
};

TEST_F(ImageProfileCmdTest, OnABitmapApplyUndoAndRedoSwapThePathAndTheFlag) {
    auto owned = std::make_unique<ModelImg>(IMG_MODEL_RGB, true);
    // The item placed in the document takes over the image; this pointer is kept to look at it
    // afterwards.
    ModelImg* image = owned.get();
    image->GetProfile()->SetRgb(3);
    // Gives the image a profile to start from, so that Undo has a path to go back to.
    ASSERT_TRUE(image->GetProfile()->LoadIccFile((Folder("InputRgb") + "/camera.icm").c_str()));
    Place(std::move(owned));
    ASSERT_TRUE(CImageProfileCmd::CanExecute(Doc()));

    Run({[&](CProfileChooserDlg& dlg) {
        EXPECT_EQ(Chosen(dlg), "camera.icm");
        EXPECT_TRUE(dlg.GetDlgItemWidget(IDC_CHOOSER_EMBEDDED)->isEnabled());
        EXPECT_EQ(qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_CHOOSER_LIST))->count(), 2) << "no none entry for RGB";
        Choose(dlg, "scanner.icm");
        Press(dlg, IDOK);
    }});
    EXPECT_EQ(image->GetProfile()->GetPath(), Folder("InputRgb") + "/scanner.icm");
    EXPECT_FALSE(image->GetProfile()->GetUseEmbedded());

    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(image->GetProfile()->GetPath(), Folder("InputRgb") + "/camera.icm");
    ASSERT_TRUE(Doc().GetUndoManager().Redo());
    EXPECT_EQ(image->GetProfile()->GetPath(), Folder("InputRgb") + "/scanner.icm");

    // Use-embedded loads no file; undo brings back the file and the flag together.
    Run({[&](CProfileChooserDlg& dlg) {
        EXPECT_EQ(Chosen(dlg), "scanner.icm");
        qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(IDC_CHOOSER_EMBEDDED))->setChecked(true);
        // setChecked changes the button but sends no click, so the dialog's own handler has to be
        // run by this second step.
        Press(dlg, IDC_CHOOSER_EMBEDDED);
        Press(dlg, IDOK);
    }});
    EXPECT_TRUE(image->GetProfile()->GetUseEmbedded());
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_FALSE(image->GetProfile()->GetUseEmbedded());
    // The path was not changed by the step in between as far as the user is concerned: after Undo,
    // flag and file must fit together again.
    EXPECT_EQ(image->GetProfile()->GetPath(), Folder("InputRgb") + "/scanner.icm");
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

TEST_F(ImageProfileCmdTest, CancelChangesNothingAndAFileGoneBeforeApplyIsReported) {
    auto owned = std::make_unique<ModelImg>(IMG_MODEL_CMYK);
    ModelImg* image = owned.get();
    Place(std::move(owned));
    Run({[&](CProfileChooserDlg& dlg) { Press(dlg, IDCANCEL); }});
    // A cancelled chooser must not leave an empty step in the undo list.
    EXPECT_FALSE(Doc().GetUndoManager().GetUndoCount() != 0);

    WriteCmykPrinterProfile(Folder("InputCmyk") + "/gone.icm");
    Run({[&](CProfileChooserDlg& dlg) {
        // CMYK offers a none entry and RGB does not, hence 3 here for two files and 2 for two
        // files in the RGB test.
        EXPECT_EQ(qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_CHOOSER_LIST))->count(), 3) << "none, coated, gone";
        Choose(dlg, "gone.icm");
        Press(dlg, IDOK);
        // Removed after OK, when the chooser has already taken the name but the command has not
        // yet applied it.
        fs::remove(Folder("InputCmyk") + "/gone.icm");
    }});
    EXPECT_EQ(recorder.AskedCount(), 1u);
    // The failed load must leave the image as it was, without a profile.
    EXPECT_TRUE(image->GetProfile()->GetPath().IsEmpty());
}

TEST_F(ImageProfileCmdTest, OnlyRgbAndCmykImagesCanHaveTheirProfileChosen) {
    for (int model : {IMG_MODEL_RGB, IMG_MODEL_CMYK, IMG_MODEL_LAB, IMG_MODEL_BLACK}) {
        CPlacedImg* item = Place(std::make_unique<ModelImg>(model));
        EXPECT_EQ(CImageProfileCmd::CanExecute(Doc()), model == IMG_MODEL_RGB || model == IMG_MODEL_CMYK) << model;
        // Taken out again so that each round judges a single image; a removed item is no longer
        // the document's and is deleted here.
        Doc().RemoveItems(CSelection(item, 0));
        delete item;
    }
    // With the last item gone, the document is empty and there is nothing to choose for.
    EXPECT_FALSE(CImageProfileCmd::CanExecute(Doc()));
}

// A composite EPS of 40 x 20 points with two RGB OPI images.
class CompositeProfileTest : public ImageProfileCmdTest {
protected:
    void SetUp() override {
        ImageProfileCmdTest::SetUp();
        fs::create_directories(m_dir.file("cache"));
        ASSERT_TRUE(GetRasterCache().Open(m_dir.file("cache").c_str()));
        CCombiBitim::Register();
        std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n%%EndComments\nnewpath\n";
        for (const char* name : {"left.tif", "right.tif"}) {
            CWriteTiff tiff(20, 20);
            ASSERT_TRUE(tiff.Open(3, 0, m_dir.file(name).c_str(), 72, 72));
            // A row has 20 pixels of three bytes, which makes the 60 bytes filled here.
            for (int y = 0; y < 20; ++y) std::memset(tiff.lpRow(y), 100, 60);
            ASSERT_TRUE(tiff.Close());
            // The four corners span a square of 20 by 20 points. Both parts get the same square,
            // so they differ only in their file names.
            text += std::string("%ALDImageFileName: (") + name + ")\n%ALDImageDimensions: 20 20\n"
                    "%ALDImagePosition: 0 0 0 20 20 20 20 0\n%%BeginObject: image\n%%EndObject\n";
        }
        auto image = std::make_unique<CCombiBitim>(WriteFixture(m_dir, "doc.eps", text), &m_importers, 72, 0, 1, 0);
        ASSERT_EQ(image->GetErrorCode(), 0);
        ASSERT_EQ(image->GetSubImageCount(), 2);
        m_image = image.get();
        // Taken while the image is still at hand. The pointers stay good after the move below,
        // which hands over the owner and not the image object.
        m_choice.parts = CImageProfileCmd::PartImages(*m_image);
        ASSERT_EQ(m_choice.parts.size(), 2u);
        for (CAbstImg* part : m_choice.parts) ASSERT_EQ(part->GetColorModel(), IMG_MODEL_RGB);
        Place(std::move(image));
    }
    std::string PartPath(int i) const { return m_choice.parts[size_t(i)]->GetProfile()->GetPath().str(); }

    CImpLibMgr m_importers{nullptr};
    CCombiBitim* m_image = nullptr;
};

TEST_F(CompositeProfileTest, ThePartLoopComesBackWithTheNextEntryUntilCancelled) {
    // Part 0, part 1, then Cancel: the preselection walks on from the document entry.
    m_choice.answers = {0, 1, -2};
    // Two scripts for three answers: the cancelled round opens no chooser.
    Run({[&](CProfileChooserDlg& dlg) {
             Choose(dlg, "camera.icm");
             Press(dlg, IDOK);
         },
         [&](CProfileChooserDlg& dlg) {
             Choose(dlg, "scanner.icm");
             Press(dlg, IDOK);
         }});
    // The loop starts on the document entry, -1. After part 0 it offers 1, and after part 1 it
    // offers 2, one past the last part, where the script cancels.
    EXPECT_EQ(m_choice.preselected, (std::vector<int>{-1, 1, 2}));
    EXPECT_EQ(PartPath(0), Folder("InputRgb") + "/camera.icm");
    EXPECT_EQ(PartPath(1), Folder("InputRgb") + "/scanner.icm");

    // One Undo clears both parts, so the whole loop makes a single undo step, however many parts
    // were changed in it.
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(PartPath(0), "");
    EXPECT_EQ(PartPath(1), "");
    ASSERT_TRUE(Doc().GetUndoManager().Redo());
    EXPECT_EQ(PartPath(0), Folder("InputRgb") + "/camera.icm");
    EXPECT_EQ(PartPath(1), Folder("InputRgb") + "/scanner.icm");
}

TEST_F(CompositeProfileTest, TheDocumentEntryChoosesTheWholeImagesProfileAndCancelFirstChangesNothing) {
    m_choice.answers = {-2};
    // No script is queued, since a cancel in the first round must end the command before any
    // chooser opens.
    Run({});
    EXPECT_FALSE(Doc().GetUndoManager().GetUndoCount() != 0);

    m_choice.answers = {-1, -2};
    // The first run has already recorded a -1, which would upset the comparison below.
    m_choice.preselected.clear();
    // A flag left on (as the colour settings may give it) although nothing is embedded.
    m_image->GetProfile()->SetUseEmbedded(TRUE);
    Run({[&](CProfileChooserDlg& dlg) {
        // With nothing embedded, the chooser must ignore the flag: the box is off and the list can
        // be used, or no file could be picked.
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_CHOOSER_EMBEDDED));
        EXPECT_TRUE(dlg.GetDlgItemWidget(IDC_CHOOSER_LIST)->isEnabled());
        Choose(dlg, "scanner.icm");
        Press(dlg, IDOK);
    }});
    // After the document entry, -1, the next one offered is part 0.
    EXPECT_EQ(m_choice.preselected, (std::vector<int>{-1, 0}));
    EXPECT_EQ(m_image->GetProfile()->GetPath(), Folder("InputRgb") + "/scanner.icm");
    // Choosing a file turns the flag off, so the file and not the missing embedded profile is in
    // force.
    EXPECT_FALSE(m_image->GetProfile()->GetUseEmbedded());
    // Undo turns the flag back on, which loads no file.
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_TRUE(m_image->GetProfile()->GetUseEmbedded());
}

}  // namespace
