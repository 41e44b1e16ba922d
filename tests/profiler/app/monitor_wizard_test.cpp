// The monitor profile wizard end to end over its real pages: measuring the DTP simulator's display,
// entering primaries, the modes a stored document opens in, rewriting the current monitor profile and
// the Lab-to-RGB export.
#include "profiler/app/monitor_pr_sh.h"

#include <lcms2.h>

#include <QAbstractButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mdl_color_link.h"
#include "platform/measure/dlg_comm.h"
#include "platform/measure/synthetic_display.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_script.h"
#include "profiler/app/measure_monitor.h"
#include "profiler/app/monitor_patch_measure.h"
#include "profiler/app/primaries_math.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/log_color_space.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/monitor_measure_ids.h"
#include "resources/huel7/monitor_wizard_ids.h"
#include "resources/huel7/primaries_ids.h"
#include "resources/huel7/printer_wizard_ids.h"
#include "tests/profiler/app/monitor_dialog_driver.h"
#include "tests/profiler/app/wizard_fixture.h"
#include "tests/support/instruments/dtp_simulator.h"

namespace {

// The Hunt-Pointer-Estevez cone rows the profiles adapt their white with.
constexpr double kCones[3][3] = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0, 0, 1}};

// Solves m · out = rhs by Cramer's rule. A determinant of exactly zero returns false and leaves
// out unwritten.
bool Solve3(const double m[3][3], const double rhs[3], double out[3]) {
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    if (d == 0) return false;
    for (int c = 0; c < 3; ++c) {
        // t is m with column c replaced by rhs; for c = 1 the middle column is swapped and det(t)
        // / d is the second unknown.
        double t[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) t[r][k] = k == c ? rhs[r] : m[r][k];
        out[c] = det(t) / d;
    }
    return true;
}

// XYZ relative to white (Y 1), adapted to D50 by von Kries scaling of the cones, as Lab.
cmsCIELab AdaptedLab(const double xyz[3], const double white[3]) {
    double coneW[3], coneD[3], cone[3];
    for (int r = 0; r < 3; ++r) {
        coneW[r] = coneD[r] = cone[r] = 0;
        for (int c = 0; c < 3; ++c) {
            // Dividing by white[1] takes the scale out, so callers may pass XYZ with white at Y
            // 100 or at Y 1, as long as colour and white share it.
            coneW[r] += kCones[r][c] * white[c] / white[1];
            coneD[r] += kCones[r][c] * kD50[c];
            cone[r] += kCones[r][c] * xyz[c] / white[1];
        }
        // For the white itself cone equals coneW, so this leaves coneD, the D50 cones, and the
        // result is Lab 100, 0, 0.
        cone[r] *= coneD[r] / coneW[r];
    }
    // Going back from cones to XYZ is a solve against the same matrix, so no separate inverse has
    // to be kept in step with kCones.
    double back[3] = {0, 0, 0};
    EXPECT_TRUE(Solve3(kCones, cone, back));
    const cmsCIEXYZ adapted = {back[0], back[1], back[2]};
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &adapted);
    return lab;
}

// The screen colours the profile (through lcms2) gives for the Lab of a grid of screen colours (each
// channel at the levels given): their mean ΔE76 from those Lab values, both on the screen that truth
// (r, g, b 0..1) describes.
template <class Truth>
double MeanDeltaE(const std::string& path, Truth truth, const std::vector<double>& levels) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    EXPECT_NE(profile, nullptr) << path;
    // A huge difference instead of a crash: callers compare the result with an upper limit, so an
    // unreadable profile also fails there.
    if (!profile) return 1e9;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Relative colorimetric maps the D50 white of the Lab side to the screen's white, which
    // matches AdaptedLab, where the screen's white is Lab 100, 0, 0. Lab goes in as real values
    // and RGB comes out as doubles with full drive at 1.
    cmsHTRANSFORM toScreen = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    EXPECT_NE(toScreen, nullptr);
    double sum = 0;
    int count = 0;
    for (double r : levels)
        for (double g : levels)
            for (double b : levels) {
                // A round trip: the truth gives the Lab of a drive, the profile turns that Lab
                // into a drive, and the truth gives the Lab of that one. A profile that inverts
                // the screen exactly scores 0, even where its RGB differs from the starting drive
                // but looks the same.
                const cmsCIELab want = truth(r, g, b);
                double rgb[3];
                cmsDoTransform(toScreen, &want, rgb, 1);
                const cmsCIELab got = truth(rgb[0], rgb[1], rgb[2]);
                sum += cmsDeltaE(&got, &want);
                ++count;
            }
    cmsDeleteTransform(toScreen);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    // The three nested loops make count the cube of the number of levels, 27 for three levels and
    // 125 for five. The list must not be empty, or this divides by zero.
    return sum / count;
}

// The synthetic display's colour, between its drive steps by its gamma of 2.2.
cmsCIELab SyntheticDisplayLab(double r, double g, double b) {
    double white[3], low[3], xyz[3] = {0, 0, 0};
    // White serves as the reference for the adaptation; low is the light the screen gives without
    // drive.
    SyntheticDisplayXyz(255, 255, 255, white);
    SyntheticDisplayXyz(0, 0, 0, low);
    const double drive[3] = {r, g, b};
    const unsigned primaries[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int p = 0; p < 3; ++p) {
        double full[3];
        SyntheticDisplayXyz(primaries[p][0], primaries[p][1], primaries[p][2], full);
        // The clamp matters for drives that come back from the profile: a value slightly below 0
        // would make pow return NaN and spoil the mean. Half drive gives 0.5^2.2, about 0.218 of
        // the primary.
        const double level = std::pow(std::clamp(drive[p], 0.0, 1.0), 2.2);
        // Black is taken off each primary here and added once after the loop; summing the full
        // readings would count it three times.
        for (int c = 0; c < 3; ++c) xyz[c] += level * (full[c] - low[c]);
    }
    for (int c = 0; c < 3; ++c) xyz[c] += low[c];
    return AdaptedLab(xyz, white);
}

// The primaries the tests enter: wider than sRGB, a D65 white, one gamma of 1.8.
const char* const kEntered[][2] = {
    {"0.6400", "0.3300"}, {"0.2100", "0.7100"}, {"0.1500", "0.0600"}, {"0.3127", "0.3290"}};
// Rows and columns run parallel to kEntered, so one pair of indices picks both the control and its
// text. Keep the two tables in the same order: red, green, blue, white, each as x then y.
const int kEnteredIds[][2] = {{IDC_PRIM_RED_X, IDC_PRIM_RED_Y},
                              {IDC_PRIM_GREEN_X, IDC_PRIM_GREEN_Y},
                              {IDC_PRIM_BLUE_X, IDC_PRIM_BLUE_Y},
                              {IDC_PRIM_WHITE_X, IDC_PRIM_WHITE_Y}};

// The expected colour of the entered screen, computed from the same strings that are typed into
// the dialog, so the dialog and the reference cannot drift apart.
cmsCIELab EnteredPrimariesLab(double r, double g, double b) {
    CPrimariesValues values;
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 2; ++c) values.xy[2 * p + c] = std::stod(kEntered[p][c]);
    // The dialog values hold slider positions, not gammas, so 1.8 is converted first. The model
    // below uses the gammas ComputeMatrix hands back.
    for (int& position : values.positions) position = PositionOfGamma(1.8);
    CMatrix3 primaries;
    double gammas[3];
    EXPECT_TRUE(ComputeMatrix(values, &primaries, gammas));
    const double rgb[3] = {r, g, b};
    double xyz[3] = {0, 0, 0}, white[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c) {
            // Row p of the matrix is one primary's XYZ at full drive. The light is purely additive
            // with no black term, and the sum of the three rows is the white.
            xyz[c] += std::pow(std::clamp(rgb[p], 0.0, 1.0), gammas[p]) * primaries(p, c);
            white[c] += primaries(p, c);
        }
    return AdaptedLab(xyz, white);
}

// Runs the wizard against one document and one DTP simulator, both new for each test. The
// simulator reads the patch the dialog shows, so a measurement goes through the screen and the
// serial protocol as it would with an instrument.
class MonitorWizardTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // The script queue is global; one left over from an earlier test would otherwise answer
        // the first dialog opened here.
        AfxClearModalScripts();
        ASSERT_TRUE(sim.IsReady());
        sim.SetPatchSource([](int, unsigned rgb[3]) { return ShownPatchColor(rgb); });
        CMonitorPatchMeasure::SetSettleTime(1);
        CDlgComm::SetTimeouts(300, 500);
        ASSERT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override {
        // Checked before the queue is cleared, which would hide it. A script left over means that
        // an expected dialog never opened.
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        CDlgComm::SetTimeouts(1000, 10000);
        CMonitorPatchMeasure::SetSettleTime(150);
        WizardTest::TearDown();
    }

    // The DTP simulator with n steps per channel.
    void ConfigureDtp(int n) {
        env.user->PutInt(IniClpMonitorMess, n);
        // The finest Lab-to-screen table the settings offer.
        env.user->PutInt(IniClpMonitor, 17);
        // Loads the two sizes just written to the user settings, so it has to follow them. The
        // instrument and its port are then set directly on the loaded object.
        settings.LoadSettings();
        settings.SetColorimeterId(COLORIMETER_DTP);
        settings.SetColorimeterPort(sim.SlavePath().c_str());
    }
    // Next on the measuring page, with OK pressed once the measuring dialog asks for it.
    static bool NextMeasuring(CMonitorPrSh& sheet) {
        const QString start = QString::fromUtf8(LoadResString(IDS_MONMEAS_START).c_str());
        // Next opens the measuring dialog modally and does not return until it closes, so the
        // clicker has to be running beforehand.
        CClickWhen ok([start](QWidget* dialog) { return PromptText(dialog) == start; }, IDOK);
        return sheet.PressButton(PSBTN_NEXT);
    }
    // The primaries dialog: the red x it opened with goes to shown; then the entered primaries and
    // gamma with OK, or Cancel.
    static void QueuePrimaries(bool ok, CString* shownRedX = nullptr) {
        // Queued now, run later when the dialog opens. shownRedX is captured as a pointer, so the
        // caller's string has to live until then.
        AfxQueueModalScript([ok, shownRedX](CWnd& w) {
            // Read before anything is written, so it holds the value the dialog started with, also
            // on the Cancel path.
            if (shownRedX) w.GetDlgItemText(IDC_PRIM_RED_X, *shownRedX);
            if (!ok) {
                w.SendMessage(WM_COMMAND, IDCANCEL, 0);
                return;
            }
            for (int p = 0; p < 4; ++p)
                for (int c = 0; c < 2; ++c) w.SetDlgItemText(kEnteredIds[p][c], kEntered[p][c]);
            // The box is checked only if it is not so already, then a click notification is sent
            // in either case so that the dialog reacts to the state. After that the red gamma
            // stands for all three channels and is the one gamma filled in.
            if (w.IsDlgButtonChecked(IDC_PRIM_SAME_GAMMA) != BST_CHECKED) w.CheckDlgButton(IDC_PRIM_SAME_GAMMA, BST_CHECKED);
            w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_SAME_GAMMA, BN_CLICKED), 0);
            w.SetDlgItemText(IDC_PRIM_GAMMA_RED, "1.8");
            w.SendMessage(WM_COMMAND, IDOK, 0);
        });
    }
    // Presses the widget itself, so the page gets the same signals as from a user. The id must
    // name a button, since the cast result is used unchecked.
    static void Click(CWnd& page, int id) { qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->click(); }
    // Qt reports a widget as visible only when its parents are too, so these checks count for the
    // page that is currently shown.
    static bool Visible(CWnd& page, int id) { return page.GetDlgItemWidget(id)->isVisible(); }
    static bool Checked(CWnd& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }

    // Through the wizard to the last page and Finish under name; the primaries are entered when asked.
    void MakeProfile(const char* name, bool measure) {
        // The asserts here return from this helper alone; a calling test goes on after a failed
        // one.
        CMonitorPrSh sheet(&doc, nullptr);
        ASSERT_TRUE(sheet.Create());
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
        if (measure) {
            // Choosing to measure takes a click because a new document starts on primaries. The
            // other branch relies on that default and presses Next directly.
            Click(sheet.m_page2, IDC_WIZ_CHOICE_OPEN);
            ASSERT_TRUE(NextMeasuring(sheet));
        } else {
            // Queued before Next, which opens the primaries dialog and waits in it.
            QueuePrimaries(true);
            ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        }
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page3);
        sheet.m_page3.SetDlgItemText(IDC_WIZ_FILES, name);
        ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
        EXPECT_FALSE(sheet.IsWindow());
    }

    // A measured document of the synthetic display (n steps, linear drive), stored under name.
    void StoreMeasuredDoc(const char* name, bool generate) {
        // A document of its own, so the fixture's doc stays new until a test or the wizard opens
        // the stored file.
        CMonitorProfDoc stored;
        ASSERT_TRUE(stored.OnNewDocument());
        auto* colors = static_cast<CMonitorColorsDoc*>(stored.GetSlot(1));
        colors->CreateData(4);
        CColArrMonitor& cube = *colors->GetCube();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) {
                    double xyz[3];
                    // Steps of 85 cover the range with four points: 0, 85, 170 and 255.
                    SyntheticDisplayXyz(unsigned(i * 85), unsigned(j * 85), unsigned(k * 85), xyz);
                    WORD v[3];
                    // Stored as 16-bit fixed point with 32768 for 100, so a Y of 50 becomes 16384.
                    for (int c = 0; c < 3; ++c) v[c] = WORD(std::lround(xyz[c] / 100.0 * 32768.0));
                    cube.SetColorAt(cube.IndexOf(i, j, k), v);
                }
        cube.SetValid(true);
        stored.SetMeasuredMode();
        stored.SetClutSizes(5, 9, 9, 9, 9, 9);
        // Without this step the file holds a measurement but no generated tables, which is enough
        // to see which choice the wizard opens on. The tests of the last page and of the export
        // need the tables.
        if (generate) {
            ASSERT_TRUE(stored.Generate());
        }
        ASSERT_TRUE(stored.SetProfileName(name));
        ASSERT_TRUE(stored.OnSaveDocument(DocFile(std::string(name) + ".MonProf").c_str()));
    }
    // The name has to carry its extension, unlike the names passed to MakeProfile and
    // StoreMeasuredDoc.
    std::string MonitorFile(const std::string& name) const {
        return BuildFileName(settings.GetMonitorFolder(), name.c_str()).c_str();
    }

    CDtpSimulator sim;
    CMonitorProfDoc doc;
};

// Covers the coarsest cube and a finer one. With 2 steps there is no point between the ends, so
// the tone curve has to come from the primaries' 178 level.
TEST_F(MonitorWizardTest, MeasuringTheDtpDisplayMakesAProfileThatFollowsIt) {
    for (int n : {2, 4}) {
        SCOPED_TRACE(n);
        ConfigureDtp(n);
        const std::string name = "Screen " + std::to_string(n);
        CMonitorPrSh sheet(&doc, nullptr);
        ASSERT_TRUE(sheet.Create());
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
        // A new document opens on the primaries; the measuring text shows only for measuring.
        EXPECT_TRUE(Checked(sheet.m_page2, IDC_WIZ_CHOICE));
        EXPECT_FALSE(Visible(sheet.m_page2, IDC_MONITOR_MEASURE_TEXT));
        Click(sheet.m_page2, IDC_WIZ_CHOICE_OPEN);
        EXPECT_TRUE(Visible(sheet.m_page2, IDC_MONITOR_MEASURE_TEXT));
        ASSERT_TRUE(NextMeasuring(sheet));
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page3);
        EXPECT_EQ(doc.GetState().measured, 1u);
        EXPECT_EQ(doc.GetState().primaries, 0u);
        EXPECT_FALSE(Visible(sheet.m_page3, IDC_MONITOR_EXPORT));
        sheet.m_page3.SetDlgItemText(IDC_WIZ_FILES, name.c_str());
        ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
        EXPECT_FALSE(sheet.IsWindow());

        // Read back from disk into a second document, so the checks cover what Finish wrote and
        // not what is still in memory.
        CMonitorProfDoc saved;
        ASSERT_TRUE(saved.OnOpenDocument(DocFile(name + ".MonProf").c_str()));
        EXPECT_EQ(saved.GetState().measured, 1u);
        EXPECT_EQ(saved.GetState().generated, 1u);
        EXPECT_EQ(saved.GetSize(CDescDoc::kMonitor), unsigned(settings.GetMonitorSize()));
        // Inside the screen's gamut: its table loses chroma at the gamut's surface.
        EXPECT_LT(MeanDeltaE(MonitorFile(name + ".icm"), SyntheticDisplayLab, {0.25, 0.5, 0.75}), 2.0);
        // Both rounds share doc. Without the reset the second would open as a measured document
        // and the check for the primaries default would fail.
        ASSERT_TRUE(doc.OnNewDocument());
    }
    EXPECT_EQ(env.messages.AskedCount(), 0u);
}

TEST_F(MonitorWizardTest, EnteredPrimariesMakeAMatrixProfileOfThem) {
    MakeProfile("Entered", false);
    EXPECT_EQ(doc.GetState().primaries, 1u);
    EXPECT_EQ(doc.GetState().measured, 0u);
    CMonitorProfDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(DocFile("Entered.MonProf").c_str()));
    EXPECT_EQ(saved.GetState().primaries, 1u);
    // The levels include 0 and 1, so the 125 colours take in black, white and the pure primaries
    // as well as the inside.
    EXPECT_LT(MeanDeltaE(MonitorFile("Entered.icm"), EnteredPrimariesLab, {0, 0.25, 0.5, 0.75, 1}), 2.0);
    EXPECT_EQ(env.messages.AskedCount(), 0u);
}

TEST_F(MonitorWizardTest, AMeasuredDocumentOpensOnMeasuringAndKeepsItsModeWhenPrimariesAreCancelled) {
    StoreMeasuredDoc("Measured", false);
    // The third argument names the stored document, which the wizard opens into doc.
    CMonitorPrSh sheet(&doc, nullptr, "Measured");
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_TRUE(Checked(sheet.m_page2, IDC_WIZ_CHOICE_OPEN));
    EXPECT_TRUE(Visible(sheet.m_page2, IDC_MONITOR_MEASURE_TEXT));

    // The primaries start from the colour space fitted to the measurement (sRGB red); Cancel stays.
    Click(sheet.m_page2, IDC_WIZ_CHOICE);
    CString redX;
    QueuePrimaries(false, &redX);
    // Next reports true although the page does not change, so the active page has to be checked
    // separately.
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    // The tolerance is wide because this x is fitted to measured colours and not typed in.
    EXPECT_NEAR(std::stod(redX.c_str()), 0.64, 0.01);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_EQ(doc.GetState().measured, 1u);
    EXPECT_EQ(doc.GetState().primaries, 0u);

    // A measurement that fails goes on with the earlier one.
    settings.SetColorimeterId(0);
    // With no instrument chosen, measuring ends in this message; the earlier measurement in the
    // document is what lets Next reach the last page all the same.
    env.messages.Expect(IDS_MONMEAS_NO_INSTRUMENT, IDOK);
    Click(sheet.m_page2, IDC_WIZ_CHOICE_OPEN);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page3);
    EXPECT_EQ(doc.GetState().measured, 1u);
    EXPECT_EQ(env.messages.Remaining(), 0u);
}

TEST_F(MonitorWizardTest, WithoutAnEarlierModeAFailedMeasurementOrCancelledPrimariesStay) {
    // The same failures as with a measured document, but here doc has neither mode to fall back
    // on, so both attempts must leave the wizard on its second page.
    settings.SetColorimeterId(0);
    CMonitorPrSh sheet(&doc, nullptr);
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    Click(sheet.m_page2, IDC_WIZ_CHOICE_OPEN);
    env.messages.Expect(IDS_MONMEAS_NO_INSTRUMENT, IDOK);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);

    // A new document's primaries start from the default colour space.
    Click(sheet.m_page2, IDC_WIZ_CHOICE);
    CString redX;
    QueuePrimaries(false, &redX);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_FALSE(redX.IsEmpty());
    // Both flags are counts of 0 or 1, so a sum of 0 means that neither attempt left a mode
    // behind.
    EXPECT_EQ(doc.GetState().measured + doc.GetState().primaries, 0u);
    EXPECT_EQ(env.messages.Remaining(), 0u);
}

TEST_F(MonitorWizardTest, RewritingTheCurrentMonitorProfileLeavesAWorkingLink) {
    MakeProfile("Screen", false);
    settings.SetMonitorProfile("Screen.icm");
    // Asks for the link before the file is rewritten, so that there is an old one in use which a
    // rewrite has to replace.
    ASSERT_NE(settings.GetMonitorColorLink(), nullptr);
    // Mid grey (L 50) on the screen, through the current link.
    auto greyOnScreen = [this] {
        // Fetched on each call and not kept, because rewriting the profile replaces the link and
        // an old pointer would no longer be good.
        CMdlColorLink* link = settings.GetMonitorColorLink();
        EXPECT_NE(link, nullptr);
        // -1 lies below any byte value, so a missing link after the rewrite also fails the
        // comparison.
        if (!link) return -1;
        // In 8-bit Lab, L is 255 for 100, so 128 is about 50.2, and 128 is zero for a and b. For a
        // neutral colour one channel is enough to compare.
        const BYTE lab[3] = {128, 128, 128};
        BYTE rgb[3] = {};
        link->Transform(lab, rgb, 1);
        return int(rgb[1]);
    };
    const int before = greyOnScreen();

    // In primaries mode the stored primaries come back and the last page hides its box.
    CMonitorPrSh sheet(&doc, nullptr, "Screen");
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_TRUE(Checked(sheet.m_page2, IDC_WIZ_CHOICE));
    CString redX;
    // Unlike QueuePrimaries this writes the red gamma alone and leaves the chromaticities as they
    // were loaded. Green is what gets compared later, so the single gamma for all channels must
    // also have come back with the document.
    AfxQueueModalScript([&redX](CWnd& w) {
        w.GetDlgItemText(IDC_PRIM_RED_X, redX);
        w.SetDlgItemText(IDC_PRIM_GAMMA_RED, "2.6");
        w.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    // Much tighter than for a fitted colour space, since the typed 0.6400 should return nearly as
    // it was stored.
    EXPECT_NEAR(std::stod(redX.c_str()), 0.64, 0.0002);
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page3);
    EXPECT_FALSE(Visible(sheet.m_page3, IDC_WIZ_REGENERATE));
    sheet.m_page3.SetDlgItemText(IDC_WIZ_FILES, "Screen");
    // The name is already taken by the first profile, so Finish asks before replacing it; without
    // the answer there would be nothing to compare.
    env.messages.Expect(IDS_WIZ_REPLACE, IDYES);
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(sheet.IsWindow());

    // The link was made again from the new file: a higher gamma shows grey brighter.
    const int after = greyOnScreen();
    // By gamma alone this grey goes from about 100 at 1.8 to about 133 at 2.6, so a margin of 10
    // tells a new link from rounding.
    EXPECT_GT(after, before + 10);
    EXPECT_EQ(env.messages.Remaining(), 0u);
}

TEST_F(MonitorWizardTest, TheLastPageHidesItsBoxOnlyInPrimariesMode) {
    StoreMeasuredDoc("Measured", true);
    ASSERT_TRUE(doc.OnOpenDocument(DocFile("Measured.MonProf").c_str()));
    {
        // The last argument opens the wizard directly on its third page, so no Next is pressed.
        // The inner block destroys this sheet before the document changes mode and a second sheet
        // is made on it.
        CMonitorPrSh sheet(&doc, nullptr, "", 2);
        ASSERT_TRUE(sheet.Create());
        EXPECT_TRUE(Visible(sheet.m_page3, IDC_WIZ_REGENERATE));
    }
    // Comes before the switch of mode: it gives the document a colour space from its measurement,
    // which the primaries mode then generates from.
    doc.DeriveColorSpace();
    doc.SetPrimariesMode();
    ASSERT_TRUE(doc.Generate());
    CMonitorPrSh sheet(&doc, nullptr, "", 2);
    ASSERT_TRUE(sheet.Create());
    EXPECT_FALSE(Visible(sheet.m_page3, IDC_WIZ_REGENERATE));
}

TEST_F(MonitorWizardTest, ExportsTheLabToRgbTableAndReportsAFileThatCannotBeWritten) {
    StoreMeasuredDoc("Measured", true);
    ASSERT_TRUE(doc.OnOpenDocument(DocFile("Measured.MonProf").c_str()));
    auto owned = std::make_unique<CScriptedDialogService>();
    // The service object is handed over on the next line, so this reference is the way to reach it
    // afterwards. It is good until the service is replaced at the end of the test.
    CScriptedDialogService& files = *owned;
    AfxSetDialogService(std::move(owned));
    const std::string good = MonitorFile("LabToRgb.mft");
    const std::string bad = MonitorFile("missing/LabToRgb.mft");
    // Answers are used up in order: the first export gets the good path, the second the one in a
    // folder that does not exist.
    files.AnswerFile({CString(good)});
    files.AnswerFile({CString(bad)});
    CMonitorPrSh sheet(&doc, nullptr, "", 2);
    ASSERT_TRUE(sheet.Create());
    EXPECT_FALSE(Visible(sheet.m_page3, IDC_MONITOR_EXPORT));

    // The export button is hidden, so the command is sent to the page's handler directly, with the
    // id and notification in WPARAM and the widget in LPARAM.
    sheet.m_page3.OnCommand(MAKEWPARAM(IDC_MONITOR_EXPORT, BN_CLICKED), LPARAM(sheet.m_page3.GetDlgItemWidget(IDC_MONITOR_EXPORT)));
    ASSERT_EQ(files.Requests().size(), 1u);
    const CFileRequest& asked = files.Requests()[0].file;
    EXPECT_EQ(std::string(asked.fileName.c_str()), "LabToRgb");
    EXPECT_EQ(std::string(asked.filter.c_str()), "LabToRgb-Mft (*.mft)|*.mft||");
    // The mask leaves other flags free but requires all three of these.
    EXPECT_EQ(asked.flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY),
              DWORD(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY));
    // The file is the table of three outputs: Lab white shows as (nearly) full RGB.
    const std::string bytes = ReadWholeFile(good);
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    // Read as the base class and cast afterwards, so a file holding another kind of table gives
    // null and fails the next check.
    std::unique_ptr<CObject> loaded(ar.ReadObject(RUNTIME_CLASS(CFunc_8)));
    auto* table = dynamic_cast<CFunc_8Tab3Mft*>(loaded.get());
    ASSERT_NE(table, nullptr);
    table->Prepare();
    // L at 255 is 100 and 128 is zero for a and b. The limit of 240 leaves room for the table's
    // interpolation and the adaptation of the white.
    const BYTE white[3] = {255, 128, 128};
    BYTE rgb[4] = {};
    table->Trn(white, rgb);
    for (int c = 0; c < 3; ++c) EXPECT_GT(rgb[c], 240) << c;

    env.messages.Expect(IDS_MFT_EXPORT_FAILED, IDOK);
    // The second queued answer is used here. The message has to name the path, so that the user
    // can see which file was not written.
    sheet.m_page3.OnExport();
    EXPECT_NE(std::string(env.messages.Asked().back().text.c_str()).find(bad), std::string::npos);
    // A matrix profile has no such table: nothing is asked.
    doc.DeriveColorSpace();
    doc.SetPrimariesMode();
    ASSERT_TRUE(doc.Generate());
    sheet.m_page3.OnExport();
    // Still the two requests of the earlier exports: the third call returned before opening a file
    // dialog.
    EXPECT_EQ(files.Requests().size(), 2u);
    // Destroys the scripted service, so files must not be used after this.
    AfxSetDialogService(nullptr);
}

}  // namespace
