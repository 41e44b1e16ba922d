/*
 * Drives the measure-colour dialogs of three instruments with simulated samples and typed XYZ
 * values, and checks the texts, button colours and enabled states that result. A MeasureWorld
 * first fills the process-wide resource chain and profiler context and writes the printer
 * profiles; the fixture then creates a dialog in it and destroys the dialog before that world
 * goes. Typed tests repeat the shared measuring behaviour on the three dialog classes, while the
 * panel tests use one of them. The command test instead starts the dialogs through
 * RunMeasureColorDlg, with a queued script that acts while the dialog is modal.
 */
#include "profiler/app/measure_color_dlg.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <QApplication>
#include <QComboBox>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/base/res_chain.h"
#include "platform/color/mdl_color_link.h"
#include "platform/measure/sim_samples.h"
#include "platform/ui/modal_script.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "resources/common/measure_ids.h"
#include "resources/huel7/main_frame_ids.h"
#include "tests/colormgmt/color_settings_env.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/qt/screenshot.h"

namespace {

// The white the panel works with until another is measured or typed. Tests expect exactly these
// values after a refused white and after a cancelled request.
constexpr double kD50[3] = {96.42, 100.0, 82.49};
// The colour of the measured and reference buttons while they have nothing to show.
constexpr COLORREF kGrey = 0xC0C0C0;

// The profile at from saved as to with the ICC colour space 6CLR.
void WriteAs6Clr(const std::string& from, const std::string& to) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(from.c_str(), "r");
    if (!profile) throw std::runtime_error(from);
    // Changes just the signature in the header. The tables come from the source file unchanged, so
    // both files describe the same six channels under different signatures.
    cmsSetColorSpace(profile, cmsSig6colorData);
    const bool saved = cmsSaveProfileToFile(profile, to.c_str());
    // Closed before the result is looked at, so the handle is released on the failing path too.
    cmsCloseProfile(profile);
    if (!saved) throw std::runtime_error(to);
}

// The bundle, the profiler's settings with the simulated instrument, and printer profiles: CMYK,
// six-colour (6CLR), six-channel of another signature (MCH6) and a damaged one.
class MeasureWorld {
public:
    // Failures throw, because gtest's fatal assertions return from a void function and so cannot
    // be used in a constructor.
    MeasureWorld() {
        CString error;
        AfxGetResourceChain().Clear();
        if (!AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) throw std::runtime_error(error.c_str());
        WriteCmykPrinterProfile(env.Profile(PROFILE_FOLDER_PRINTER, "cmyk.icm"));
        WriteSixColorProfile(env.Profile(PROFILE_FOLDER_PRINTER, "mch6.icm"));
        // Reads the file written one line above, so the two calls cannot change places.
        WriteAs6Clr(env.Profile(PROFILE_FOLDER_PRINTER, "mch6.icm"), env.Profile(PROFILE_FOLDER_PRINTER, "six.icm"));
        std::ofstream(env.Profile(PROFILE_FOLDER_PRINTER, "broken.icm")) << "not a profile";
        // The dialog starts with this printer profile. Tests that choose no profile, or choose the
        // damaged one, rely on it being loaded.
        env.user->PutString(IniCpPrinter, "cmyk.icm");
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
        settings.LoadSettings();
        // Comes after LoadSettings, so the simulator is used whatever port the loaded settings
        // name.
        settings.SetColorimeterPort("sim");
        AfxGetProfilerContext() = CProfilerContext{&settings, 0, nullptr};
    }
    // The body runs before the members are destroyed, so the global context has let go of the
    // settings by the time they end.
    ~MeasureWorld() {
        AfxClearModalScripts();
        AfxGetProfilerContext() = CProfilerContext();
        AfxGetResourceChain().Clear();
    }

    // Must stay above settings: members are destroyed in reverse order, and settings is given a
    // raw pointer to env.user.
    ColorSettingsEnv env;
    CProfilerSettings settings{1};
};

std::string Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.c_str();
}

// SendMessage returns once the command is handled; the event loop then runs once, so updates
// posted by the handler are done before the caller checks anything.
void Click(CWnd& dlg, int id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    QApplication::processEvents();
}

// Replaces the whole XYZ field, which takes the three numbers as one text separated by blanks.
void Type(CWnd& dlg, const char* text) {
    dlg.SetDlgItemText(IDC_MC_XYZ, text);
    QApplication::processEvents();
}

void ChooseProfile(CWnd& dlg, const char* name) {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_MC_PROFILES));
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(name);
    ASSERT_GE(index, 0) << name;
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the signal is
    // sent by hand to reach a handler connected to it.
    emit combo->activated(index);
    QApplication::processEvents();
}

bool Enabled(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
bool Shown(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowVisible() != FALSE; }

// Stops at the first piece that is not a number: "12 34 %" gives {12, 34}, and an empty text gives
// an empty vector.
std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> numbers;
    for (double value; in >> value;) numbers.push_back(value);
    return numbers;
}

// The three dialogs, made the way the main frame makes them.
template <class Dlg> std::unique_ptr<Dlg> MakeDlg(CMdlColorLink* monitor);
template <> std::unique_ptr<CSpectroMeasureDlg> MakeDlg(CMdlColorLink* monitor) {
    return std::make_unique<CSpectroMeasureDlg>("Measure", monitor, nullptr, "sim", 0);
}
// This dialog takes parsed port parameters where the other two take the port's text, so "sim" goes
// through ScanComDef first.
template <> std::unique_ptr<CColortronMeasureDlg> MakeDlg(CMdlColorLink* monitor) {
    ComParms parms;
    ScanComDef("sim", &parms);
    return std::make_unique<CColortronMeasureDlg>("Measure", monitor, nullptr, &parms, 0);
}
template <> std::unique_ptr<CDtp22MeasureDlg> MakeDlg(CMdlColorLink* monitor) {
    return std::make_unique<CDtp22MeasureDlg>("Measure", monitor, nullptr, "sim", 0);
}

template <class Dlg> class MeasureColorDlgTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body but still call TearDown, which is why
    // that one checks dlg for null.
    void SetUp() override {
        ASSERT_NE(world.settings.GetMonitorColorLink(), nullptr);
        dlg = MakeDlg<Dlg>(world.settings.GetMonitorColorLink());
        ASSERT_TRUE(dlg->Create(IDD_MEASURE_COLOR, nullptr)) << dlg->GetCreateError().c_str();
        dlg->ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }
    void TearDown() override {
        if (dlg) dlg->DestroyWindow();
        dlg.reset();
    }
    CMeasurePanel& Panel() { return dlg->GetPanel(); }

    // Declared before dlg, so the dialog is gone before the settings and the monitor link it was
    // given.
    MeasureWorld world;
    std::unique_ptr<Dlg> dlg;
};

using Dialogs = ::testing::Types<CSpectroMeasureDlg, CColortronMeasureDlg, CDtp22MeasureDlg>;
// Runs each TYPED_TEST once per dialog class. In those tests the fixture's members need this->, as
// the base class depends on the type parameter.
TYPED_TEST_SUITE(MeasureColorDlgTest, Dialogs);

TYPED_TEST(MeasureColorDlgTest, AWhiteThenTheSameSampleIsLightness100AndNeutral) {
    CWnd& dlg = *this->dlg;
    EXPECT_EQ(Text(dlg, IDC_MEASURE_PROMPT), LoadResString(IDS_MEASURE_SAMPLE_WHITE).c_str());
    Click(dlg, IDC_MC_WHITE);
    EXPECT_EQ(Text(dlg, IDC_MEASURE_PROMPT), LoadResString(IDS_MC_WHITE_PROMPT).c_str());
    // With the white request pending, this sample becomes the white; the identical sample taken
    // below is then measured against it.
    ASSERT_EQ(this->dlg->TakeSample(CSimSamples::kWhiteTile), 1);
    EXPECT_FALSE(this->Panel().IsExpectingWhite());
    EXPECT_EQ(Text(dlg, IDC_MEASURE_PROMPT), LoadResString(IDS_MEASURE_SAMPLE_NEXT).c_str());
    double white[3];
    CSimSamples::Xyz(CSimSamples::kWhiteTile, white);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(this->Panel().GetWhite()[i], white[i]);

    ASSERT_EQ(this->dlg->TakeSample(CSimSamples::kWhiteTile), 1);
    // A colour equal to its white has the ratios X/Xn, Y/Yn and Z/Zn at 1, so L = 116 * 1 - 16 =
    // 100, and a and b, being differences of equal terms, are 0.
    EXPECT_EQ(Text(dlg, IDC_MC_LAB), " 100.00     0.00     0.00    Ch:   0    0");
    // The monitor profile is sRGB: a neutral white shows white.
    for (int shift : {0, 8, 16}) EXPECT_GE((this->Panel().GetMeasuredButton().GetColor() >> shift) & 0xFF, 250u);
    const std::vector<double> rgb = Numbers(Text(dlg, IDC_MC_MONITOR_RGB));
    ASSERT_EQ(rgb.size(), 3u);
    for (double channel : rgb) EXPECT_GE(channel, 254);
}

TYPED_TEST(MeasureColorDlgTest, ShowsThe31ValuesFrom400nmInPercentAndARepeatedNoticeChangesNothing) {
    const int red = 1;
    ASSERT_EQ(this->dlg->TakeSample(red), 1);
    const std::vector<int> first = this->Panel().GetSpectrum();
    ASSERT_EQ(first.size(), 31u);
    // The last index, 30, stands for 400 + 10 * 30 = 700 nm. Adding 0.5 before truncating rounds
    // to the nearest percent: a reflectance of 0.4567 gives 46.17 and so 46.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(first[i], int(std::trunc(100 * CSimSamples::Reflectance(red, 400 + 10 * i) + 0.5))) << i;
    // The library notifies once more for the same sample: the values were scaled in a copy.
    this->dlg->OnSampleCompleted();
    // Scaling in place would multiply by 100 again on the second notice, so that 46 would become
    // 4600.
    EXPECT_EQ(this->Panel().GetSpectrum(), first);
    double xyz[3];
    CSimSamples::Xyz(red, xyz);
    EXPECT_EQ(Numbers(Text(*this->dlg, IDC_MC_XYZ)).size(), 3u);
    // Y is read back from the displayed text, so it can match only as closely as the digits shown
    // there.
    EXPECT_NEAR(Numbers(Text(*this->dlg, IDC_MC_XYZ))[1], xyz[1], 1e-3);
}

// Gives TEST_F a plain suite on one dialog class, for behaviour of the panel that is checked just
// once.
class MeasurePanelTest : public MeasureColorDlgTest<CDtp22MeasureDlg> {};

TEST_F(MeasurePanelTest, SeparationValuesFollowThePrinterProfilesColourSpace) {
    const struct {
        const char* profile;
        size_t values;
    } cases[] = {{"cmyk.icm", 4}, {"six.icm", 6}, {"mch6.icm", 0}, {"cmyk.icm", 4}};
    // Measured before the loop, so each change of profile has to recompute the separation for the
    // colour already there. The CMYK case comes back at the end to show that the text returns
    // after the profile that gives none.
    ASSERT_EQ(dlg->TakeSample(3), 1);
    for (const auto& c : cases) {
        ChooseProfile(*dlg, c.profile);
        EXPECT_EQ(Panel().GetLoadedProfile(), c.profile);
        // Proofing does not depend on the colour space.
        EXPECT_NE(Panel().GetReferenceButton().GetColor(), kGrey) << c.profile;
        const std::string text = Text(*dlg, IDC_MC_SEPARATION);
        if (c.values == 0) {
            EXPECT_EQ(text, "") << c.profile;
            continue;
        }
        ASSERT_FALSE(text.empty()) << c.profile;
        EXPECT_EQ(text.back(), '%') << text;
        const std::vector<double> values = Numbers(text.substr(0, text.size() - 1));
        EXPECT_EQ(values.size(), c.values) << c.profile << ": " << text;
        for (double v : values) EXPECT_TRUE(v >= 0 && v <= 100) << text;
        EXPECT_EQ(Panel().GetChannelCount(), int(c.values));
    }
}

TEST_F(MeasurePanelTest, AProfileThatGivesNoLinkLeavesTheReferenceEmpty) {
    ChooseProfile(*dlg, "broken.icm");
    Type(*dlg, "18.05 7.22 95.05");
    // The failed choice leaves the earlier profile's name in place, so this name alone does not
    // tell that a printer link is usable.
    EXPECT_EQ(Panel().GetLoadedProfile(), "cmyk.icm");
    EXPECT_EQ(Text(*dlg, IDC_MC_SEPARATION), "");
    EXPECT_EQ(Panel().GetReferenceButton().GetColor(), kGrey);
    // The same typed colour counts as out of gamut with cmyk.icm. Without a link there is no gamut
    // to compare with, so the indicator stays hidden, while Lab needs no printer profile and is
    // still shown.
    EXPECT_FALSE(Shown(*dlg, IDC_MC_OUT_OF_GAMUT));
    EXPECT_NE(Text(*dlg, IDC_MC_LAB), "");
}

TEST_F(MeasurePanelTest, TheGamutIndicatorShowsForAColourThePrinterCannotReach) {
    ChooseProfile(*dlg, "cmyk.icm");
    const double* white = kD50;
    const struct {
        // Half of D50 is a neutral grey with L near 76, which the printer reaches. The other case
        // is a strong blue, its Z about 13 times its Y.
        std::string typed;
        bool outside;
    } cases[] = {{FormatString("%f %f %f", white[0] * 0.5, white[1] * 0.5, white[2] * 0.5).c_str(), false},
                 {"18.05 7.22 95.05", true}};
    for (const auto& c : cases) {
        Type(*dlg, c.typed.c_str());
        EXPECT_EQ(Shown(*dlg, IDC_MC_OUT_OF_GAMUT), c.outside) << c.typed;
    }
}

TEST_F(MeasurePanelTest, TwoTypedNumbersDisableTheValuesAndThreeEnableThem) {
    ASSERT_EQ(dlg->TakeSample(2), 1);
    Type(*dlg, "18.05 7.22 95.05");
    // The indicator has to be visible first, or the later check that incomplete input hides it
    // would prove nothing.
    ASSERT_TRUE(Shown(*dlg, IDC_MC_OUT_OF_GAMUT));
    Type(*dlg, "41.2 21.3");
    for (int id : {IDC_MC_LAB, IDC_MC_MONITOR_RGB, IDC_MC_SEPARATION}) EXPECT_FALSE(Enabled(*dlg, id)) << id;
    EXPECT_EQ(Panel().GetMeasuredButton().GetColor(), kGrey);
    EXPECT_EQ(Panel().GetReferenceButton().GetColor(), kGrey);
    EXPECT_FALSE(Shown(*dlg, IDC_MC_OUT_OF_GAMUT));

    Type(*dlg, "41.2 21.3 1.9");
    for (int id : {IDC_MC_LAB, IDC_MC_MONITOR_RGB, IDC_MC_SEPARATION}) EXPECT_TRUE(Enabled(*dlg, id)) << id;
    EXPECT_DOUBLE_EQ(Panel().GetXyz()[2], 1.9);
    // Typed XYZ values carry no spectrum, so this field stays disabled although a sample was
    // measured earlier in the test.
    EXPECT_FALSE(dlg->GetDlgItem(IDC_MC_SPECTRUM)->IsWindowEnabled());
    EXPECT_NE(Panel().GetMeasuredButton().GetColor(), kGrey);
    EXPECT_EQ(Numbers(Text(*dlg, IDC_MC_SEPARATION).substr(0, Text(*dlg, IDC_MC_SEPARATION).size() - 1)).size(), 4u);
}

TEST_F(MeasurePanelTest, ATypedWhiteEndsTheRequestAndAWhiteWithoutLightIsRefused) {
    Click(*dlg, IDC_MC_WHITE);
    // Zero, negative and NaN are refused alike. NaN makes every ordered comparison false, so a
    // check for "not above 0" catches it where "0 or below" would not.
    for (const char* refused : {"0 100 82.49", "96.42 -1 82.49", "nan 100 82.49"}) {
        // Must be registered before Type, since the message is asked while the typed text is
        // handled.
        world.env.messages.ExpectText("needs X, Y and Z above 0", IDOK);
        Type(*dlg, refused);
        EXPECT_TRUE(Panel().IsExpectingWhite()) << refused;
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Panel().GetWhite()[i], kD50[i]) << refused;
        EXPECT_EQ(Text(*dlg, IDC_MEASURE_PROMPT), LoadResString(IDS_MC_WHITE_PROMPT).c_str());
    }
    EXPECT_EQ(world.env.messages.AskedCount(), 3u);
    Type(*dlg, "50 60 70");
    EXPECT_FALSE(Panel().IsExpectingWhite());
    EXPECT_EQ(Text(*dlg, IDC_MEASURE_PROMPT), "");
    // The typed numbers are both the new white and the current colour, hence lightness 100 and no
    // chroma.
    EXPECT_EQ(Text(*dlg, IDC_MC_LAB), " 100.00     0.00     0.00    Ch:   0    0");
}

// Cancel has two meanings: with a white request pending it drops the request and restores D50,
// otherwise it closes the dialog. A white is measured first so that the reset has something to
// undo.
TEST_F(MeasurePanelTest, CancelAfterTheWhiteButtonOnlyResetsTheWhite) {
    Click(*dlg, IDC_MC_WHITE);
    ASSERT_EQ(dlg->TakeSample(CSimSamples::kWhiteTile), 1);
    Click(*dlg, IDC_MC_WHITE);
    Click(*dlg, IDCANCEL);
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_FALSE(Panel().IsExpectingWhite());
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Panel().GetWhite()[i], kD50[i]);
    EXPECT_EQ(Text(*dlg, IDC_MEASURE_PROMPT), LoadResString(IDS_MEASURE_SAMPLE_NEXT).c_str());
    // The white stays D50 for the next sample.
    ASSERT_EQ(dlg->TakeSample(CSimSamples::kWhiteTile), 1);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Panel().GetWhite()[i], kD50[i]);
    Click(*dlg, IDCANCEL);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

// The main frame's command runs the dialog of the settings' instrument.
TEST(MeasureColorCommandTest, RunsTheDialogOfTheInstrument) {
    MeasureWorld world;
    const struct {
        int id;
        const char* port;
        // A reference is enough here, as type_info objects live until the program ends.
        const std::type_info& dialog;
        INT_PTR result;
    } cases[] = {{1001, "sim", typeid(CSpectroMeasureDlg), IDOK},
                 {2000, "sim", typeid(CColortronMeasureDlg), IDOK},
                 {92, "sim", typeid(CDtp22MeasureDlg), IDOK},
                 {0, "sim", typeid(CDtp22MeasureDlg), IDOK},
                 {0, "/dev/ttyS0", typeid(CDtp22MeasureDlg), IDCANCEL}};
    for (const auto& c : cases) {
        world.settings.SetColorimeterId(c.id);
        world.settings.SetColorimeterPort(c.port);
        const bool simulated = c.result == IDOK;
        if (simulated) {
            // Queued before RunMeasureColorDlg, which does not return until the dialog ends. The
            // script runs inside that call, so c is still alive when it is used by reference.
            AfxQueueModalScript([&c](CWnd& modal) {
                // Applied to a reference to a polymorphic class, typeid gives the class of the
                // actual dialog, not CWnd.
                EXPECT_EQ(typeid(modal), c.dialog) << c.id;
                EXPECT_EQ(modal.GetWindowText(), LoadResString(IDS_HUEL7_MEASURE_TITLE)) << c.id;
                // A sample arrives: the instrument runs on the port's simulator.
                auto* dlg = dynamic_cast<CDialog*>(&modal);
                modal.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MC_MEASURE, BN_CLICKED), 0);
                EXPECT_NE(Text(modal, IDC_MC_LAB), "") << c.id;
                // Ends the modal loop, and its IDOK is the result that the call below is expected
                // to return.
                dlg->EndDialog(IDOK);
            });
        } else {
            world.env.messages.ExpectText("cannot be driven here", IDOK);
        }
        EXPECT_EQ(RunMeasureColorDlg(world.settings, nullptr), c.result) << c.id;
    }
}

// The screenshot for reviewers, on an X server of its own (test profiler_measure_color_screenshot).
TEST_F(MeasurePanelTest, DISABLED_ScreenshotOfTheMeasureDialog) {
    // The DISABLED_ prefix keeps this out of normal runs; when it is asked for, the variable must
    // name the folder for the picture.
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    ChooseProfile(*dlg, "cmyk.icm");
    Click(*dlg, IDC_MC_WHITE);
    ASSERT_EQ(dlg->TakeSample(CSimSamples::kWhiteTile), 1);
    ASSERT_EQ(dlg->TakeSample(5), 1);
    SettleWindows();
    ASSERT_TRUE(SaveWindowsShot({dlg->GetSafeHwnd()}, folder, "measure_color.png"));
}

}  // namespace
