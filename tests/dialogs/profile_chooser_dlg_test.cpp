// The input profile chooser over a temporary profile folder with lcms2-made profiles: the preview
// of an RGB image through the candidate profile (pixels against lcms2), its 750 ms timer, the
// CMYK form without a preview, and which entries OK refuses.
#include "dialogs/profile_chooser_dlg.h"

#include "colormgmt/app_settings.h"
#include "dialogs/progress_dib_wnd.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "platform/image/import_registry.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/timer_service.h"
#include "resources/qvui7/profile_chooser_ids.h"
#include "tests/engine/placed_fixtures.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/bmp_file.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Red climbs by 6 per column and green falls by 5 per row, so a flipped or transposed picture
// misses the sampled values. Over 30 x 20 pixels red runs from 40 to 214 and green from 200 down
// to 105, so no byte wraps; pixel (12, 7) is (112, 165, 90).
std::array<std::uint8_t, 3> Pattern(int x, int y) { return {std::uint8_t(40 + 6 * x), std::uint8_t(200 - 5 * y), 90}; }

// An RGB profile unlike sRGB: wide primaries and gamma 1.5, so that the preview visibly changes.
void WriteWideRgbProfile(const std::string& path) {
    const cmsCIExyY white = {0.3457, 0.3585, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1.0}, {0.1152, 0.8264, 1.0}, {0.1566, 0.0177, 1.0}};
    // One curve serves all three channels. The profile keeps its own copies, so the curve is freed
    // exactly once, not once per array entry.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.5);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // Replaces the description lcms2 gives a built-in RGB profile. cmsWriteTag copies the text,
    // which is why it can be freed before the profile is saved.
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", "Wide test RGB");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsSaveProfileToFile(profile, path.c_str());
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
}

// The pixel (red, green, blue) through lcms2 from the candidate profile to the monitor profile.
std::array<int, 3> Lcms(const std::string& from, const std::string& to, std::array<std::uint8_t, 3> rgb) {
    // Both profiles are read back from disk, so the reference value comes from the same files the
    // dialog is given. The perceptual intent without flags is what the preview is held to, within
    // 2 levels per channel.
    cmsHPROFILE in = cmsOpenProfileFromFile(from.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(to.c_str(), "r");
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::uint8_t result[3] = {};
    cmsDoTransform(t, rgb.data(), result, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return {result[0], result[1], result[2]};
}

// An image whose colour model and embedded profile are set by the test. Its size is fixed at 30 x
// 20, the size of the picture SetUp writes.
class ModelImg : public CountedImg {
public:
    ModelImg(int model, const std::string& file, const std::string& embedded = "")
        : CountedImg(CSize(30, 20), file.c_str()), m_model(model), m_embedded(embedded) {}
    int GetColorModel() const override { return m_model; }
    // Four channels for CMYK and three for any other model value, so the count cannot contradict
    // GetColorModel().
    int GetChannelCount() const override { return m_model == IMG_MODEL_CMYK ? 4 : 3; }
    // Derived from the name, so an empty string means no embedded profile and the two answers
    // always agree. The tests pass the full path of a profile file as the name.
    int HasEmbeddedProfile() const override { return !m_embedded.empty(); }
    CString GetEmbeddedProfileName() const override { return m_embedded; }

private:
    int m_model;
    std::string m_embedded;
};

// The cast gives null unless the control is a combo box, and callers use the result unchecked. The
// dialog must therefore have been created first.
QComboBox* Combo(CWnd& w) { return qobject_cast<QComboBox*>(w.GetDlgItemWidget(IDC_CHOOSER_LIST)); }
// Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by hand
// to reach the dialog's handler. The text must match an entry in full, including case; otherwise
// findText gives -1 and the selection is cleared.
void Choose(CWnd& w, const char* text) {
    const int index = Combo(w)->findText(text);
    Combo(w)->setCurrentIndex(index);
    emit Combo(w)->activated(index);
}
// A click toggles the button and does nothing while it is disabled, so the result depends on the
// state before: a dialog opened with m_useEmbedded = 1 is switched back to the list by one click.
void ClickEmbedded(CWnd& w) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(IDC_CHOOSER_EMBEDDED))->click(); }

// Each test gets a new fixture, with its own folder, settings files and fake clock. The
// process-wide services are pointed at that fixture in SetUp and released in TearDown, so tests
// must not run side by side in one process.
class ProfileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs;
        // it therefore has to cope with services that were never installed.
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        auto timers = std::make_unique<CFakeTimerService>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty. The
        // fixture does not own the service and may use m_timers only until TearDown replaces it.
        m_timers = timers.get();
        AfxSetTimerService(std::move(timers));
        AfxSetImportRegistry(&m_registry);
        fs::create_directories(m_base);
        // The folders have to exist before the profiles are written, as lcms2 creates no
        // directories when it saves.
        CProfPathSettings::CreateProfileFolders(m_base.c_str());
        GetAppSettings().SetUserSettings(&m_usm);
        GetAppSettings().SetBasePath(m_base.c_str());
        WriteSrgbProfile(Folder("Monitor") + "/desk.icm");
        WriteSrgbProfile(Folder("InputRgb") + "/camera.icm");
        WriteWideRgbProfile(Folder("InputRgb") + "/wide.icm");
        // A CMYK profile under the RGB folder: it can be listed there like any other file, yet it
        // is the wrong kind for an RGB image. The OK test relies on it.
        WriteCmykPrinterProfile(Folder("InputRgb") + "/stale.icm");
        WriteCmykPrinterProfile(Folder("InputCmyk") + "/coated.icm");
        // The destination of every preview. The tests hand the same file to Lcms(), so expected
        // and shown pixels end in the same colour space.
        GetAppSettings().SetMonitorProfile((Folder("Monitor") + "/desk.icm").c_str());
        WriteBmp24(m_picture, 30, 20, Pattern);
        m_messages.AcknowledgeOkBoxes(true);
    }
    // Runs while the fixture's members are still alive, so the settings and the import registry
    // are detached before the objects they point to are destroyed. The monitor path is cleared
    // because its file lies in the temporary folder.
    void TearDown() override {
        GetAppSettings().SetMonitorProfile("");
        GetAppSettings().SetUserSettings(nullptr);
        AfxSetImportRegistry(nullptr);
        AfxSetTimerService(nullptr);
        AfxSetMetrics(nullptr);
    }
    std::string Folder(const char* name) const { return m_base + "/" + name; }
    // The chooser shown modeless, as DoModal shows it.
    std::unique_ptr<CProfileChooserDlg> Open(ModelImg& image, const std::string& path) {
        // The dialog is given the image by address. Tests declare the image before the dialog, so
        // it is destroyed after it.
        auto dlg = std::make_unique<CProfileChooserDlg>(&image, m_picture.c_str());
        // Set before Create, so that the list opens with this file chosen.
        dlg->SetProfilePath(path.c_str());
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(dlg->Create(IDD_PROFILE_CHOOSER));
        dlg->ShowWindow(SW_SHOW);
        return dlg;
    }
    bool PreviewTimerRunning(CProfileChooserDlg& dlg) const {
        // The period is asked for only once the timer is known to run. The 750 is written out
        // here, so a changed delay in the dialog fails the test.
        return m_timers->IsRunning(dlg.GetSafeHwnd(), CProfileChooserDlg::kPreviewTimer) &&
               m_timers->Period(dlg.GetSafeHwnd(), CProfileChooserDlg::kPreviewTimer) == 750;
    }
    // Waits in real time, up to 10 s, because the picture arrives some time after the fake timer
    // has fired. A picture counts as new when its address differs from the old one; passing null
    // accepts the first picture.
    static bool WaitForPicture(CProgressDibWnd& preview, const CBitmap* old) {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            QApplication::processEvents();
            // The null test is needed when an old picture is given: a preview that is empty for a
            // moment also differs from it and would end the wait too early.
            if (preview.GetPicture() && preview.GetPicture() != old) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // paths and settings files below are initialised from it, and m_main precedes m_usm, which is
    // given its address.
    TempDir m_dir;
    std::string m_base = m_dir.file("profiles");
    std::string m_picture = m_dir.file("photo.bmp");
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
    CFakeTimerService* m_timers = nullptr;
    CImpLibMgr m_registry{nullptr};
};

TEST_F(ProfileChooserTest, TheRgbPreviewShowsTheImageThroughTheCandidateProfile) {
    ModelImg image(IMG_MODEL_RGB, m_picture);
    auto dlg = Open(image, Folder("InputRgb") + "/camera.icm");
    CProgressDibWnd* preview = dlg->GetPreview();
    ASSERT_NE(preview, nullptr);
    // It is shown once the dialog has been framed.
    for (auto end = std::chrono::steady_clock::now() + 5s; !preview->IsWindowVisible() && std::chrono::steady_clock::now() < end;) {
        QApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    // A few more rounds, so that moves still queued when the window became visible are handled
    // before the rectangles are read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    CRect dialogRect, previewRect, client;
    dlg->GetWindowRect(&dialogRect);
    preview->GetWindowRect(&previewRect);
    // The client area excludes the frame, so it can be compared with the picture's 30 x 20, while
    // the window rectangles below include the frame.
    preview->GetClientRect(&client);
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_EQ(client.Size(), CSize(30, 20)) << "at the snapshot's size";
    // Arranged as the palettes are: frame and all beside the dialog's left edge, level with its bottom.
    EXPECT_EQ(previewRect.right, dialogRect.left) << "beside the dialog";
    EXPECT_EQ(previewRect.bottom, dialogRect.bottom);
    CString title;
    preview->GetWindowText(title);
    EXPECT_EQ(title, "photo.bmp");
    EXPECT_TRUE(PreviewTimerRunning(*dlg));

    Choose(*dlg, "wide.icm");
    // One millisecond short of the period: 749 leaves the preview empty, and the next 1 completes
    // the 750 and fires the timer.
    m_timers->Advance(749);
    EXPECT_EQ(preview->GetPicture(), nullptr) << "the timer starts over with every choice";
    m_timers->Advance(1);
    // The timer fires once and stops, so no further preview is computed until another choice is
    // made.
    EXPECT_FALSE(m_timers->IsRunning(dlg->GetSafeHwnd(), CProfileChooserDlg::kPreviewTimer));
    ASSERT_TRUE(WaitForPicture(*preview, nullptr));
    const QImage* shown = preview->GetPicture()->GetImage();
    // Two top corners, an inner point and the bottom right corner, (29, 19) being the last pixel.
    // Differing rows and columns reveal a picture stored upside down or mirrored.
    for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {12, 7}, {29, 19}}) {
        const auto expected = Lcms(Folder("InputRgb") + "/wide.icm", Folder("Monitor") + "/desk.icm", Pattern(x, y));
        const QRgb p = shown->pixel(x, y);
        EXPECT_NEAR(qRed(p), expected[0], 2) << x << "," << y;
        EXPECT_NEAR(qGreen(p), expected[1], 2) << x << "," << y;
        EXPECT_NEAR(qBlue(p), expected[2], 2) << x << "," << y;
    }
    // The candidate changes the picture: sRGB to the sRGB monitor keeps the pixels.
    const CBitmap* wide = preview->GetPicture();
    Choose(*dlg, "camera.icm");
    m_timers->Advance(750);
    ASSERT_TRUE(WaitForPicture(*preview, wide));
    const QRgb same = preview->GetPicture()->GetImage()->pixel(12, 7);
    // Expected is red 40 + 72 = 112 and, on the next line, green 200 - 35 = 165.
    EXPECT_NEAR(qRed(same), Pattern(12, 7)[0], 2);
    EXPECT_NEAR(qGreen(same), Pattern(12, 7)[1], 2);
    dlg->DestroyWindow();
}

TEST_F(ProfileChooserTest, UseEmbeddedPreviewsTheEmbeddedProfileAndDisablesTheList) {
    // The embedded profile is the wide one and the listed profile is sRGB, so the pixels tell
    // which of the two the preview used.
    ModelImg image(IMG_MODEL_RGB, m_picture, Folder("InputRgb") + "/wide.icm");
    auto dlg = std::make_unique<CProfileChooserDlg>(&image, m_picture.c_str());
    dlg->SetProfilePath((Folder("InputRgb") + "/camera.icm").c_str());
    dlg->m_hasEmbedded = 1;
    ASSERT_TRUE(dlg->Create(IDD_PROFILE_CHOOSER));
    EXPECT_TRUE(dlg->GetDlgItemWidget(IDC_CHOOSER_EMBEDDED)->isEnabled());
    ClickEmbedded(*dlg);
    EXPECT_FALSE(dlg->GetDlgItemWidget(IDC_CHOOSER_LIST)->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItemWidget(IDC_CHOOSER_TEXT)->isEnabled());
    // The click alone has to start the delay, since no list entry is chosen in this test.
    m_timers->Advance(750);
    ASSERT_TRUE(WaitForPicture(*dlg->GetPreview(), nullptr));
    const auto expected = Lcms(Folder("InputRgb") + "/wide.icm", Folder("Monitor") + "/desk.icm", Pattern(5, 5));
    EXPECT_NEAR(qRed(dlg->GetPreview()->GetPicture()->GetImage()->pixel(5, 5)), expected[0], 2);
    // Moves the state of the controls into the members; m_useEmbedded is meaningful only after
    // this call.
    ASSERT_TRUE(dlg->UpdateData(TRUE));
    EXPECT_EQ(dlg->m_useEmbedded, 1);
    dlg->DestroyWindow();
}

TEST_F(ProfileChooserTest, OkRefusesAWrongKindOfFileOnlyWhileTheListIsUsed) {
    ModelImg image(IMG_MODEL_RGB, m_picture, Folder("InputRgb") + "/camera.icm");
    auto dlg = std::make_unique<CProfileChooserDlg>(&image, m_picture.c_str());
    dlg->SetProfilePath((Folder("InputRgb") + "/stale.icm").c_str());
    dlg->m_hasEmbedded = 1;
    // The dialog opens with the embedded profile in use, so the click further down switches it off
    // and makes the list count again.
    dlg->m_useEmbedded = 1;
    ASSERT_TRUE(dlg->Create(IDD_PROFILE_CHOOSER));
    EXPECT_EQ(Combo(*dlg)->currentText().toStdString(), "stale.icm");
    // The stale CMYK entry of the disabled list does not block OK.
    EXPECT_TRUE(dlg->UpdateData(TRUE));
    EXPECT_EQ(m_messages.AskedCount(), 0u);
    ClickEmbedded(*dlg);
    // The answer is queued before UpdateData, because the message box opens inside that call.
    m_messages.ExpectText("stale.icm", IDOK);
    EXPECT_FALSE(dlg->UpdateData(TRUE));
    EXPECT_EQ(m_messages.AskedCount(), 1u);
    Choose(*dlg, "wide.icm");
    EXPECT_TRUE(dlg->UpdateData(TRUE));
    EXPECT_EQ(dlg->GetChosenPath(), Folder("InputRgb") + "/wide.icm");
    EXPECT_EQ(dlg->m_useEmbedded, 0);
    dlg->DestroyWindow();
}

TEST_F(ProfileChooserTest, ACmykImageGetsNoPreviewButItsNameInTheTitleAndANoneEntry) {
    // No file of this name is written; the test needs only the name for the title.
    ModelImg image(IMG_MODEL_CMYK, m_dir.file("press.tif"));
    auto dlg = std::make_unique<CProfileChooserDlg>(&image, m_picture.c_str());
    dlg->SetProfilePath((Folder("InputCmyk") + "/coated.icm").c_str());
    // Added before Create. It takes the first place, which gives the list two entries with
    // coated.icm and makes index 0 the none entry.
    dlg->FileList().AddNoneEntry(20503);
    ASSERT_TRUE(dlg->Create(IDD_PROFILE_CHOOSER));
    EXPECT_EQ(dlg->GetPreview(), nullptr);
    EXPECT_FALSE(m_timers->IsRunning(dlg->GetSafeHwnd(), CProfileChooserDlg::kPreviewTimer));
    EXPECT_FALSE(dlg->GetDlgItemWidget(IDC_CHOOSER_EMBEDDED)->isEnabled()) << "no embedded profile";
    CString title;
    dlg->GetWindowText(title);
    EXPECT_EQ(title, "Input Profile - press.tif");
    ASSERT_EQ(Combo(*dlg)->count(), 2);
    Combo(*dlg)->setCurrentIndex(0);
    ASSERT_TRUE(dlg->UpdateData(TRUE));
    EXPECT_EQ(dlg->GetChosenPath(), "") << "the none entry is no file";
    dlg->DestroyWindow();
}

// Skipped unless disabled tests are asked for. It needs the environment variable below to name the
// folder for the image.
TEST_F(ProfileChooserTest, DISABLED_ScreenshotOfTheChooserWithItsPreview) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    // Overwrites the small picture with a larger gradient. Dividing by 299 and 199, the last
    // column and row, makes both ramps end at exactly 255.
    WriteBmp24(m_picture, 300, 200, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 255 / 299), std::uint8_t(y * 255 / 199), std::uint8_t(128)};
    });
    ModelImg image(IMG_MODEL_RGB, m_picture);
    auto dlg = Open(image, Folder("InputRgb") + "/wide.icm");
    dlg->ShowWindow(SW_SHOW);
    m_timers->Advance(750);
    ASSERT_TRUE(WaitForPicture(*dlg->GetPreview(), nullptr));
    // Without a window manager nothing is framed: the preview is arranged once its wait for the
    // dialog's frame is over.
    for (auto end = std::chrono::steady_clock::now() + 5s; !dlg->GetPreview()->IsWindowVisible() && std::chrono::steady_clock::now() < end;)
        QApplication::processEvents();
    SettleWindows();
    EXPECT_TRUE(SaveWindowsShot({dlg->GetSafeHwnd(), dlg->GetPreview()->GetSafeHwnd()}, folder, "profile_chooser.png"));
    dlg->DestroyWindow();
}

}  // namespace
