/*
 * Runs the patch measuring dialogs modally and checks their prompts, grid colours, gamma limits
 * and cancelling. A click helper stands ready before each modal call and presses a button once the
 * start prompt shows, while patch values come from the dialog's own device, a test function mapped
 * onto the measure message, or a DTP simulator that reads the patch off the screen. Dialog
 * results, recorded prompts, queued message expectations and the simulator's measurement count
 * then show how far each run got. Settle time, timeouts and the resource chain are shared by the
 * whole process, so the fixture sets them before each test and puts them back after.
 */
#include "profiler/app/monitor_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/res_chain.h"
#include "platform/measure/dlg_comm.h"
#include "platform/measure/synthetic_display.h"
#include "profiler/app/dtp_monitor_dlg.h"
#include "profiler/app/monitor_instrument_dlg.h"
#include "resources/huel7/monitor_measure_ids.h"
#include "tests/profiler/app/monitor_dialog_driver.h"
#include "tests/support/instruments/dtp_simulator.h"

namespace {

// What a fake instrument reads for the colour on the patch.
using Reading = std::function<void(COLORREF color, double xyz[3])>;

void Synthetic(COLORREF color, double xyz[3]) { SyntheticDisplayXyz(GetRValue(color), GetGValue(color), GetBValue(color), xyz); }

class MonitorPatchMeasureTest : public ::testing::Test {
protected:
    // The bundle has to be in the chain before a test body runs, since prompts and captions are
    // compared with strings loaded from it. The chain is emptied first so that those strings
    // cannot come from a file added earlier.
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
        CMonitorPatchMeasure::SetSettleTime(1);
        CDlgComm::SetTimeouts(300, 500);
    }
    void TearDown() override {
        CDlgComm::SetTimeouts(1000, 10000);
        CMonitorPatchMeasure::SetSettleTime(150);
        AfxGetResourceChain().Clear();
    }
    // Runs the dialog with OK pressed once it asks for it; records the prompts and, with a reading,
    // measures through it instead of the instrument.
    template <class Dialog>
    INT_PTR Run(Dialog& dialog, const Reading& reading = nullptr) {
        // The text arrives as a pointer in the WPARAM and is copied into a std::string at once, so
        // the record does not depend on how long the sender keeps its buffer.
        dialog.MapMessage(WM_MEASURE_PROMPT, [this](WPARAM text, LPARAM) {
            prompts.push_back(reinterpret_cast<const char*>(text));
            return LRESULT(0);
        });
        // Without a reading no handler is mapped and the dialog measures through its device. With
        // one, the handler looks up the colour now on the patch, writes three doubles through the
        // WPARAM pointer and returns 1 to report a value.
        if (reading) {
            dialog.MapMessage(WM_MEASURE_PATCH, [&dialog, reading](WPARAM xyz, LPARAM) {
                reading(dialog.GetMeasure().GetColor(), reinterpret_cast<double*>(xyz));
                return LRESULT(1);
            });
        }
        const QString start = QString::fromUtf8(LoadResString(IDS_MONMEAS_START).c_str());
        // Must exist before DoModal, which blocks: its timer fires inside the dialog's event loop
        // and presses OK when the prompt equals the start text.
        CClickWhen ok([start](QWidget* shown) { return PromptText(shown) == start; }, IDOK);
        return dialog.DoModal();
    }
    static std::string PatchPrompt(int number, int total) {
        CString text;
        text.Format(LoadResString(IDS_MONMEAS_PATCH).c_str(), number, total);
        return text.str();
    }

    CMessageRecorder messages;
    // Declared after the recorder it refers to, so it is built later and destroyed earlier.
    CScopedMessageService service{messages};
    std::vector<std::string> prompts;
};

TEST_F(MonitorPatchMeasureTest, PromptsNumberTheCubeAndSkipTheCornersAlreadyMeasured) {
    for (int n : {2, 4}) {
        for (bool gretag : {true, false}) {
            SCOPED_TRACE(std::to_string(n) + (gretag ? " Gretag" : " Colortron"));
            prompts.clear();
            ComParms sim;
            ASSERT_TRUE(ScanComDef("sim", &sim));
            CSpectroMonitorDlg spectro(UINT(n), nullptr, "sim");
            CColortronMonitorDlg colortron(UINT(n), nullptr, &sim);
            const INT_PTR result = gretag ? Run(spectro) : Run(colortron);
            ASSERT_EQ(result, IDOK);
            // With n = 2 the corners are indices 3, 5, 6 and 7 of 8, leaving patches 1, 2, 3 and
            // 5. With n = 4 they are 15, 51, 60 and 63 of 64.
            const int total = n * n * n, last = n - 1;
            // (0, n−1, n−1) red, (n−1, 0, n−1) green, (n−1, n−1, 0) blue and (n−1, n−1, n−1) black.
            const int corners[] = {last * n + last, (last * n) * n + last, (last * n + last) * n, total - 1};
            // The primaries share one prompt, which comes first. Later prompts keep their place in
            // the full cube, so the numbering has gaps: for n = 2 it goes from 3 to 5.
            std::vector<std::string> want = {LoadResString(IDS_MONMEAS_PRIMARIES).str()};
            for (int index = 0; index < total; ++index)
                if (std::find(std::begin(corners), std::end(corners), index) == std::end(corners))
                    want.push_back(PatchPrompt(index + 1, total));
            EXPECT_EQ(prompts, want);
            EXPECT_EQ(want.size(), size_t(total - 4 + 1));
        }
    }
    EXPECT_EQ(messages.AskedCount(), 0u);
}

TEST_F(MonitorPatchMeasureTest, GridColoursSpanFullToNoDrive) {
    // A different gamma per channel shows a mix-up of channels. At half drive they give 186.1,
    // 127.5 and 63.75, and the expected 186, 127 and 63 show that the fraction is cut off, not
    // rounded.
    const double gamma[3] = {2.2, 1.0, 0.5};
    for (UINT n : {2u, 3u, 6u}) {
        // The grid runs backwards: index 0 is full drive and n - 1 is none, whatever the gamma.
        EXPECT_EQ(MonitorGridColor(n, gamma, 0, 0, 0), 0xFFFFFFu);
        EXPECT_EQ(MonitorGridColor(n, gamma, n - 1, n - 1, n - 1), 0u);
    }
    // Level 1 of 3 points: 255 × 0.5^(1/gamma).
    EXPECT_EQ(MonitorGridColor(3, gamma, 1, 1, 1), RGB(186, 127, 63));
}

// The primaries decide whether a cube can be measured: a full primary at least 1 % of its Y from
// black, and a gamma from its 178 level within 0.2..5.
TEST_F(MonitorPatchMeasureTest, PrimariesThatGiveNoUsableGammaFailWithMessage40) {
    struct Case {
        const char* name;
        double redFull[3];    // full red above black
        double red178Scale;   // the 178 level as a share of full red
        bool passes;
    };
    // The share a 2.2 display gives at the 178 level, about 0.456. The level counts as 0.7 of full
    // drive, so a gamma is log(share) / log(0.7).
    const double gamma178 = std::pow(0.7, 2.2);
    const Case cases[] = {
        {"exactly one per cent", {1.0, 0.0, 0.0}, gamma178, true},
        {"just below one per cent", {0.999, 0.0, 0.0}, gamma178, false},
        {"178 as dark as black", {40.0, 20.0, 2.0}, 0.0, false},
        {"178 brighter than full", {40.0, 20.0, 2.0}, 2.0, false},
        {"gamma just inside 5", {40.0, 20.0, 2.0}, std::pow(0.7, 4.99), true},
        {"gamma above 5", {40.0, 20.0, 2.0}, std::pow(0.7, 5.1), false},
        {"gamma below 0.2", {40.0, 20.0, 2.0}, std::pow(0.7, 0.19), false},
    };
    // With Y 100 in black and none added by the first two cases, one per cent is exactly 1.0: a
    // red 1.0 away passes and one 0.999 away fails.
    const double black[3] = {0.0, 100.0, 0.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = [&](COLORREF color, double xyz[3]) {
            double above[3];
            // COLORREF keeps red in the low byte, so these are red 255 and red 178. The other
            // colours stay synthetic, which leaves red as the sole cause of a failure.
            if (color == 0x0000FF || color == 0x0000B2) {
                const double share = color == 0x0000FF ? 1.0 : c.red178Scale;
                for (int i = 0; i < 3; ++i) above[i] = share * c.redFull[i];
            } else {
                Synthetic(color, above);
            }
            // Black is an offset under each reading. Colour 0 gets the offset alone, so
            // differences from black give back exactly the values in the table.
            for (int i = 0; i < 3; ++i) xyz[i] = black[i] + (color == 0 ? 0.0 : above[i]);
        };
        // Queued before the dialog runs, because the message comes up inside the modal call.
        if (!c.passes) messages.Expect(IDS_MONMEAS_FAILED, IDOK);
        CSpectroMonitorDlg dialog(2, nullptr, "sim");
        EXPECT_EQ(Run(dialog, reading), c.passes ? IDOK : IDCANCEL);
        EXPECT_EQ(messages.Remaining(), 0u);
        if (!c.passes) {
            EXPECT_EQ(messages.Asked().back().caption, LoadResString(IDS_HUEL7_APP_TITLE));
            continue;
        }
        double red, green, blue;
        dialog.GetGammas(&red, &green, &blue);
        // The first case gives log(0.7^2.2) / log(0.7) = 2.2, the fifth 4.99.
        EXPECT_NEAR(red, std::log(c.red178Scale) / std::log(0.7), 1e-9);
    }
}

TEST_F(MonitorPatchMeasureTest, TheDtpSequenceRefusesAnUnusableGammaToo) {
    CDtpSimulator sim;
    ASSERT_TRUE(sim.IsReady());
    // The instrument sees the 178 level of green as black.
    sim.SetPatchSource([](int, unsigned rgb[3]) {
        // False tells the simulator that no patch could be read, for instance when no measuring
        // dialog is shown.
        if (!ShownPatchColor(rgb)) return false;
        // Other colours pass unchanged, so black and both reds measure normally before green 178
        // comes out with a share of zero, which has no usable logarithm.
        if (rgb[0] == 0 && rgb[1] == 178 && rgb[2] == 0) rgb[1] = 0;
        return true;
    });
    messages.Expect(IDS_MONMEAS_FAILED, IDOK);
    CDtpMonitorDlg dialog(2, nullptr, sim.SlavePath().c_str());
    const QString start = QString::fromUtf8(LoadResString(IDS_MONMEAS_START).c_str());
    CClickWhen ok([start](QWidget* shown) { return PromptText(shown) == start; }, IDOK);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(messages.Remaining(), 0u);
    EXPECT_EQ(messages.Asked().back().caption, LoadResString(IDS_MONMEAS_CAPTION));
    // Black, red 178 and 255, green 178 and 255: the cube is not measured.
    EXPECT_EQ(sim.Measurements(), 5);
}

TEST_F(MonitorPatchMeasureTest, CancelBeforeMeasuringEndsTheDialogSilently) {
    CDtpSimulator sim;
    ASSERT_TRUE(sim.IsReady());
    ComParms simulated;
    ScanComDef("sim", &simulated);
    CSpectroMonitorDlg spectro(2, nullptr, "sim");
    CColortronMonitorDlg colortron(2, nullptr, &simulated);
    CDtpMonitorDlg dtp(2, nullptr, sim.SlavePath().c_str());
    CDialog* dialogs[] = {&spectro, &colortron, &dtp};
    const QString start = QString::fromUtf8(LoadResString(IDS_MONMEAS_START).c_str());
    for (CDialog* dialog : dialogs) {
        // A clicker fires once, so each dialog gets its own, built before its modal call.
        CClickWhen cancel([start](QWidget* shown) { return PromptText(shown) == start; }, IDCANCEL);
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        // Shows that IDCANCEL came from the pressed button and not from a dialog that gave up by
        // itself.
        EXPECT_TRUE(cancel.Clicked());
    }
    EXPECT_EQ(messages.AskedCount(), 0u);
    EXPECT_EQ(sim.Measurements(), 0);
}

}  // namespace
