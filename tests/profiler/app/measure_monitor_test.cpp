/*
 * Runs the monitor measurement against simulated instruments and checks the colour cube it leaves
 * in the document. The fixture shortens global waiting times, points the profiler context at its
 * settings and lets the simulated DTP read the patch colour actually shown, so screen and
 * instrument form a closed loop. Helpers that click in the dialog are set up before MeasureMonitor
 * is called, because that call returns only when the measurement is over. Further tests cover
 * cancelling, a patch that is not repainted, unusable ports and failing set-up commands, and the
 * last one checks the scaling of results directly.
 */
#include "profiler/app/measure_monitor.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <cmath>
#include <string>

#include "platform/base/res_chain.h"
#include "platform/measure/dlg_comm.h"
#include "platform/measure/synthetic_display.h"
#include "profiler/app/monitor_patch_measure.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/profiler_context.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/data_docs.h"
#include "resources/huel7/monitor_measure_ids.h"
#include "tests/colormgmt/color_settings_env.h"
#include "tests/profiler/app/monitor_dialog_driver.h"
#include "tests/support/instruments/dtp_simulator.h"

namespace {

struct Instrument {
    const char* name;
    int id;
};
const Instrument kInstruments[] = {{"Gretag", COLORIMETER_GRETAG}, {"Colortron", COLORIMETER_COLORTRON}, {"DTP", COLORIMETER_DTP}};

// Eats the paints of the measuring patch, as a screen that never shows the new colour.
class CNoPatchPaint : public QObject {
public:
    // Installed on the application, so the filter sees the events of all widgets in this thread
    // for as long as the object lives.
    CNoPatchPaint() { qApp->installEventFilter(this); }
    ~CNoPatchPaint() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Returning true stops the event before the widget gets it. The cast gives null for
        // objects that are not widgets, and those keep their events, as do other controls.
        return event->type() == QEvent::Paint && widget && GetCtrlId(widget) == IDC_MEASURE_PATCH;
    }
};

class MeasureMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
        AfxGetProfilerContext().settings = &settings;
        ASSERT_TRUE(sim.IsReady());
        // Called with the number of the measurement, counted from 1, so a cancelAtMeasurement of 0
        // never matches. The click is queued, and this measurement still gets its colour.
        sim.SetPatchSource([this](int number, unsigned rgb[3]) {
            if (number == cancelAtMeasurement) QueueClick(IDCANCEL);
            return ShownPatchColor(rgb);
        });
        // This and the timeouts below are static settings that outlast the fixture, so TearDown
        // has to set the longer values again for later tests.
        CMonitorPatchMeasure::SetSettleTime(1);
        CDlgComm::SetTimeouts(300, 500);
    }
    void TearDown() override {
        // Cleared while the settings member still exists, so the global context does not keep a
        // pointer to a destroyed object.
        AfxGetProfilerContext().settings = nullptr;
        CDlgComm::SetTimeouts(1000, 10000);
        CMonitorPatchMeasure::SetSettleTime(150);
        AfxGetResourceChain().Clear();
    }
    // The settings for the instrument with n steps per channel.
    void Configure(int id, int n) {
        // The step count must be stored before LoadSettings to be read by it. Instrument and port
        // are set afterwards and so override what was loaded.
        env.user->PutInt(IniClpMonitorMess, n);
        settings.LoadSettings();
        settings.SetColorimeterId(id);
        // The DTP is reached over the simulated serial line and runs the real protocol; the other
        // two use the simulator chosen by the port name "sim".
        settings.SetColorimeterPort(id == COLORIMETER_DTP ? sim.SlavePath().c_str() : "sim");
    }
    // Measures with OK pressed once the dialog asks for it.
    int Measure(CMonitorColorsDoc& doc) {
        const QString start = QString::fromUtf8(LoadResString(IDS_MONMEAS_START).c_str());
        // Has to exist before MeasureMonitor is entered. It waits for the start prompt, so OK is
        // not pressed while the dialog shows another text.
        CClickWhen ok([start](QWidget* dialog) { return PromptText(dialog) == start; }, IDOK);
        return MeasureMonitor(doc, nullptr);
    }
    static CString PatchPrompt(int number, int total) {
        CString text;
        text.Format(LoadResString(IDS_MONMEAS_PATCH).c_str(), number, total);
        return text;
    }

    ColorSettingsEnv env;
    CProfilerSettings settings{1};
    CDtpSimulator sim;
    int cancelAtMeasurement = 0;
};

TEST_F(MeasureMonitorTest, EachInstrumentFillsTheCubeFromTheShownPatches) {
    for (const Instrument& instrument : kInstruments) {
        for (int n : {2, 4}) {
            SCOPED_TRACE(std::string(instrument.name) + " n=" + std::to_string(n));
            Configure(instrument.id, n);
            CMonitorColorsDoc doc;
            ASSERT_EQ(Measure(doc), 1);
            EXPECT_TRUE(doc.IsModified());
            CColArrMonitor* cube = doc.GetCube();
            ASSERT_NE(cube, nullptr);
            // One entry per combination of the three channels: 8 for two steps, 64 for four.
            ASSERT_EQ(cube->GetCount(), DWORD(n * n * n));
            EXPECT_TRUE(cube->IsValid());
            for (double gamma : cube->m_gammaFactor) EXPECT_NEAR(gamma, 2.2, 0.05);
            // Every entry is the synthetic display's XYZ of its grid colour, relative to white = 32768.
            double white[3];
            SyntheticDisplayXyz(255, 255, 255, white);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    for (int k = 0; k < n; ++k) {
                        // The first channel varies slowest: with n = 4, i = 1, j = 2 and k = 3
                        // give (1 * 4 + 2) * 4 + 3 = 27.
                        const int index = (i * n + j) * n + k;
                        WORD stored[3];
                        ASSERT_TRUE(cube->GetColorAt(index, stored)) << index;
                        // Uses the gamma factors found in this run, since the grid colours that
                        // were shown depend on them.
                        const COLORREF color = MonitorGridColor(UINT(n), cube->m_gammaFactor, i, j, k);
                        double xyz[3];
                        SyntheticDisplayXyz(GetRValue(color), GetGValue(color), GetBValue(color), xyz);
                        // A tolerance of 1 allows for a value that falls just on the other side of
                        // a whole number before it is truncated.
                        for (int c = 0; c < 3; ++c)
                            EXPECT_NEAR(stored[c], std::trunc(xyz[c] / white[1] * 32768.0), 1.0) << index << " " << c;
                    }
                }
            }
            WORD first[3], last[3];
            cube->GetColorAt(0, first);
            cube->GetColorAt(n * n * n - 1, last);
            // The cube runs from white at entry 0 to black at the last one. The white's own Y
            // divided by itself gives exactly 32768.
            EXPECT_EQ(first[1], 32768);
            EXPECT_EQ(last[0] + last[1] + last[2], 0);
        }
    }
    // Black and the six primary levels, then every cube entry: the DTP measures the corners again.
    EXPECT_EQ(sim.Measurements(), 7 + 8 + 7 + 64);
}

TEST_F(MeasureMonitorTest, CancelWhileMeasuringStoresNothing) {
    for (const Instrument& instrument : kInstruments) {
        SCOPED_TRACE(instrument.name);
        Configure(instrument.id, 2);
        CMessageRecorder messages;
        CScopedMessageService service(messages);
        messages.Expect(IDS_MONMEAS_CANCELLED, IDOK);
        // Seven measurements come before the cube, so its third patch is number 7 + 3 = 10. This
        // route works only for the DTP, whose measurements pass through the simulator.
        cancelAtMeasurement = 10;  // DTP: the third patch of the cube
        const QString third = QString::fromUtf8(PatchPrompt(3, 8).c_str());
        // The route for the other instruments: Cancel is pressed when the third patch is painted.
        // With the DTP either route may come first, so the check below does not insist on this
        // one.
        CClickOnPatchPaint cancel([third](QWidget* dialog) { return PromptText(dialog) == third; }, IDCANCEL);
        CMonitorColorsDoc doc;
        EXPECT_EQ(Measure(doc), 0);
        EXPECT_TRUE(cancel.Clicked() || instrument.id == COLORIMETER_DTP);
        EXPECT_EQ(messages.Remaining(), 0u);
        EXPECT_EQ(messages.AskedCount(), 1u);
        EXPECT_FALSE(doc.IsModified());
        ASSERT_NE(doc.GetCube(), nullptr);
        // The cube is made before measuring starts, so after a cancel it exists but is invalid,
        // and reading any of its 8 entries fails.
        EXPECT_FALSE(doc.GetCube()->IsValid());
        WORD triple[3];
        for (int i = 0; i < 8; ++i) EXPECT_FALSE(doc.GetCube()->GetColorAt(i, triple)) << i;
        cancelAtMeasurement = 0;
    }
}

TEST_F(MeasureMonitorTest, APatchTheScreenDoesNotRepaintFailsTheMeasurement) {
    for (const Instrument& instrument : kInstruments) {
        SCOPED_TRACE(instrument.name);
        Configure(instrument.id, 2);
        CMessageRecorder messages;
        CScopedMessageService service(messages);
        messages.Expect(IDS_MONMEAS_FAILED, IDOK);
        // Lives for one pass of the loop, so paints reach the patch again before the next
        // instrument is set up.
        CNoPatchPaint stale;
        CMonitorColorsDoc doc;
        EXPECT_EQ(Measure(doc), 0);
        EXPECT_EQ(messages.Remaining(), 0u);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.GetCube()->IsValid());
    }
}

TEST_F(MeasureMonitorTest, OnlyConfiguredInstrumentsMeasure) {
    CMessageRecorder messages;
    CScopedMessageService service(messages);
    // No instrument: message 18016, the new cube stays empty and the document unchanged.
    Configure(0, 2);
    messages.Expect(IDS_MONMEAS_NO_INSTRUMENT, IDOK);
    CMonitorColorsDoc doc;
    // Called directly and not through Measure, as the refusal comes before there is a start prompt
    // to answer.
    EXPECT_EQ(MeasureMonitor(doc, nullptr), 0);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_NE(doc.GetCube(), nullptr);
    EXPECT_EQ(doc.GetCube()->GetCount(), 8u);
    EXPECT_EQ(messages.Asked().back().Icon(), MB_ICONEXCLAMATION);
    // A real instrument port for an instrument that has only its simulator here.
    for (int id : {COLORIMETER_GRETAG, COLORIMETER_COLORTRON}) {
        Configure(id, 2);
        // Must follow Configure, which would set the port back to "sim".
        settings.SetColorimeterPort("/dev/ttyUSB0:9600,N,8,1");
        messages.ExpectText("Only its simulator", IDOK);
        EXPECT_EQ(MeasureMonitor(doc, nullptr), 0);
    }
    // DTP ports that are not there, not valid, or name a simulator it does not have.
    const std::pair<const char*, const char*> dtpPorts[] = {
        {"/nonexistent/tty", "/nonexistent/tty"}, {"/dev/ttyS0:9600,N,8", "is not valid"}, {"sim", "no simulator"}};
    // Three different refusals: a device that cannot be opened, a port text with three parameters
    // where the valid form above has four, and the simulator name that the other instruments
    // accept.
    for (const auto& [port, message] : dtpPorts) {
        Configure(COLORIMETER_DTP, 2);
        settings.SetColorimeterPort(port);
        messages.ExpectText(message, IDOK);
        EXPECT_EQ(MeasureMonitor(doc, nullptr), 0) << port;
    }
    EXPECT_EQ(messages.Remaining(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.GetCube()->IsValid());
    // Without a settings object nothing is measured or made.
    AfxGetProfilerContext().settings = nullptr;
    // A new document, because the one above already has a cube and could not show that none is
    // made.
    CMonitorColorsDoc untouched;
    EXPECT_EQ(MeasureMonitor(untouched, nullptr), 0);
    EXPECT_EQ(untouched.GetCube(), nullptr);
}

TEST_F(MeasureMonitorTest, ADtpThatRefusesItsSetUpIsReported) {
    struct Case {
        const char* command;
        CDtpSimulator::Reply reply;
        const char* message;
    };
    const Case cases[] = {
        {"CE", CDtpSimulator::Reply::DeviceError, "refused its set-up with error 1"},
        {"DOK", CDtpSimulator::Reply::Silence, "does not answer"},
        {"EFC", CDtpSimulator::Reply::HangUp, "does not answer"},
    };
    CMessageRecorder messages;
    CScopedMessageService service(messages);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case gets a line of its own, so its list of commands and its measurement count
        // start empty and a line that hung up is not used again.
        CDtpSimulator line;
        ASSERT_TRUE(line.IsReady());
        Configure(COLORIMETER_DTP, 2);
        settings.SetColorimeterPort(line.SlavePath().c_str());
        line.Script(c.command, c.reply, 1);
        messages.ExpectText(c.message, IDOK);
        CMonitorColorsDoc doc;
        EXPECT_EQ(MeasureMonitor(doc, nullptr), 0);
        EXPECT_EQ(messages.Remaining(), 0u);
        // The failing command is also the last one sent: set-up stops there and no measurement
        // follows.
        EXPECT_EQ(line.Commands().back(), c.command);
        EXPECT_EQ(line.Measurements(), 0);
    }
}

TEST(StoreMonitorResults, StoresRelativeToTheWhiteAndClamps) {
    const double gamma[3] = {2.1, 2.2, 2.3};
    // Entry 0 is the white; the others: over the white, negative, and NaN.
    const double results[8 * 3] = {95.05, 100.0, 108.9, 300.0, 199.99, 0.0, -5.0, 0.001, 50.0, NAN, 1.0, 0.0};
    CColArrMonitor cube;
    cube.Create(2);
    // Fewer values than the array holds are given, so entries 4 to 7 are zero and the call still
    // gets all 8 entries that a cube of two steps needs.
    ASSERT_EQ(StoreMonitorResults(cube, results, gamma), 1);
    struct Want {
        int index;
        WORD x, y, z;
    };
    // Values are divided by the white's Y of 100, multiplied by 32768 and truncated: 95.05 gives
    // 31145.98, stored as 31145. 300 would give 98304 and is held at 65535, 199.99 still fits with
    // 65532, and -5 and NaN become 0.
    const Want wants[] = {{0, 31145, 32768, 35684}, {1, 65535, 65532, 0}, {2, 0, 0, 16384}, {3, 0, 327, 0}};
    for (const Want& w : wants) {
        WORD got[3];
        ASSERT_TRUE(cube.GetColorAt(w.index, got));
        EXPECT_EQ(got[0], w.x) << w.index;
        EXPECT_EQ(got[1], w.y) << w.index;
        EXPECT_EQ(got[2], w.z) << w.index;
    }
    EXPECT_DOUBLE_EQ(cube.m_gammaFactor[2], 2.3);
    EXPECT_TRUE(cube.IsValid());

    // A white without luminance stores nothing.
    CMessageRecorder messages;
    CScopedMessageService service(messages);
    // The white's Y is the divisor for the whole cube, so zero, a negative value or NaN there
    // fails the call before any entry is stored.
    for (double y : {0.0, -1.0, double(NAN)}) {
        messages.Expect(IDS_MONMEAS_FAILED, IDOK);
        double dark[8 * 3] = {1.0, y, 1.0};
        CColArrMonitor empty;
        empty.Create(2);
        EXPECT_EQ(StoreMonitorResults(empty, dark, gamma), 0) << y;
        EXPECT_FALSE(empty.IsValid());
        WORD got[3];
        EXPECT_FALSE(empty.GetColorAt(0, got));
    }
}

}  // namespace
