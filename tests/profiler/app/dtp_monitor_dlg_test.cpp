/*
 * Runs CDtpPatchDlg against a simulated instrument on a serial line. The simulator reads the
 * colour the dialog shows on screen, so a correct XYZ result proves that display, command and
 * answer parsing work together. Scripted replies replace the normal answer to a named command
 * once, which lets a test fail one exchange and then check the next. Initialize comes before the
 * measurements in each test that takes them.
 */
#include "profiler/app/dtp_monitor_dlg.h"

#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstdlib>

#include <locale.h>

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/measure/synthetic_display.h"
#include "profiler/app/monitor_patch_measure.h"
#include "resources/huel7/monitor_measure_ids.h"
#include "tests/profiler/app/monitor_dialog_driver.h"
#include "tests/support/instruments/dtp_simulator.h"
#include "tests/support/temp_dir.h"

namespace {

// A DTP patch dialog on the simulator's line, shown modeless so the screen holds its patch.
class DtpPatchDlgTest : public ::testing::Test {
protected:
    // The resource bundle must be in the chain before Create asks for the dialog template. The
    // settle time and timeouts are cut so that tests waiting for a silent line end quickly.
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
        ASSERT_TRUE(sim.IsReady());
        sim.SetPatchSource([](int, unsigned rgb[3]) { return ShownPatchColor(rgb); });
        CMonitorPatchMeasure::SetSettleTime(2);
        CDlgComm::SetTimeouts(150, 250);
        dialog = std::make_unique<CDtpPatchDlg>(nullptr, sim.SlavePath().c_str());
        ASSERT_TRUE(dialog->Create(IDD_MEASURE_MONITOR, nullptr)) << dialog->GetCreateError().c_str();
        dialog->ShowWindow(SW_SHOW);
    }
    // The dialog goes first, while the simulator and message service it works with still exist.
    // Timeouts and settle time are static, so they are put back here or they would carry over into
    // later tests.
    void TearDown() override {
        dialog.reset();
        CDlgComm::SetTimeouts(1000, 10000);
        CMonitorPatchMeasure::SetSettleTime(150);
        AfxGetResourceChain().Clear();
    }

    // The declaration order matters: service refers to messages, and dialog, declared last, is
    // destroyed before all the others.
    CDtpSimulator sim;
    CMessageRecorder messages;
    CScopedMessageService service{messages};
    std::unique_ptr<CDtpPatchDlg> dialog;
};

TEST_F(DtpPatchDlgTest, SetsTheInstrumentUpAndMeasuresTheShownPatch) {
    ASSERT_EQ(dialog->Initialize(), 1);
    const std::vector<std::string> setup = {"CE", "EFC", "DPB", "DOK", "0221CF"};
    EXPECT_EQ(sim.Commands(), setup);
    // A COLORREF holds red in its low byte, so 0x0000FF is pure red and 0x804020 is red 0x20,
    // green 0x40, blue 0x80.
    for (COLORREF color : {COLORREF(0x0000FF), COLORREF(0x804020), COLORREF(0xFFFFFF)}) {
        double xyz[3] = {-1, -1, -1}, want[3];
        ASSERT_EQ(dialog->MeasurePatch(color, xyz), 1) << std::hex << color;
        SyntheticDisplayXyz(GetRValue(color), GetGValue(color), GetBValue(color), want);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], want[i], 1e-3) << std::hex << color << " " << i;
    }
    EXPECT_EQ(sim.Commands().back(), "0201RM");
    EXPECT_EQ(messages.AskedCount(), 0u);
}

TEST_F(DtpPatchDlgTest, AnAnswerOtherThanThreeValuesFailsThePatch) {
    ASSERT_EQ(dialog->Initialize(), 1);
    struct Case {
        CDtpSimulator::Reply reply;
        int code;
        SerialResult line;
        bool message;  // string 215 with the error number
    };
    const Case cases[] = {
        {CDtpSimulator::Reply::DeviceError, 1, SERIAL_OK, true},
        {CDtpSimulator::Reply::DeviceError, 0x2A, SERIAL_OK, true},
        {CDtpSimulator::Reply::TwoNumbers, 0, SERIAL_OK, false},
        {CDtpSimulator::Reply::Silence, 0, SERIAL_TIMEOUT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reply) * 1000 + c.code);
        sim.Script("0201RM", c.reply, c.code);
        // The code appears in decimal: 0x2A is expected as "error 42".
        if (c.message) messages.ExpectText(("error " + std::to_string(c.code)).c_str(), IDOK);
        double xyz[3];
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(dialog->MeasurePatch(0x00FF00, xyz), 0);
        // The limit leaves room above the short timeouts from SetUp, yet a wait of the 1000 that
        // TearDown restores would break it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
        EXPECT_EQ(dialog->GetLineResult(), c.line);
        EXPECT_EQ(dialog->GetDeviceError(), c.code);
        EXPECT_EQ(messages.Remaining(), 0u);
        // The line works again at once.
        ASSERT_EQ(dialog->MeasurePatch(0x00FF00, xyz), 1);
    }
    const auto asked = messages.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, LoadResString(IDS_MONMEAS_CAPTION));
    EXPECT_EQ(asked[0].Icon(), MB_ICONEXCLAMATION);
}

TEST_F(DtpPatchDlgTest, ASetUpLineNotAcknowledgedStopsTheSetUp) {
    // DPB is the third set-up command, so DOK and the one after it are not sent.
    sim.Script("DPB", CDtpSimulator::Reply::Silence);
    EXPECT_EQ(dialog->Initialize(), 0);
    EXPECT_EQ(dialog->GetLineResult(), SERIAL_TIMEOUT);
    // The second attempt starts over at CE instead of resuming at DPB, which is why the list below
    // holds three commands and then one more CE.
    sim.Script("CE", CDtpSimulator::Reply::DeviceError, 1);
    EXPECT_EQ(dialog->Initialize(), 0);
    EXPECT_EQ(dialog->GetDeviceError(), 1);
    const std::vector<std::string> sent = {"CE", "EFC", "DPB", "CE"};
    EXPECT_EQ(sim.Commands(), sent);
    EXPECT_EQ(dialog->Initialize(), 1);
}

TEST_F(DtpPatchDlgTest, AClosedLineFails) {
    ASSERT_EQ(dialog->Initialize(), 1);
    sim.Script("0201RM", CDtpSimulator::Reply::HangUp);
    double xyz[3];
    EXPECT_EQ(dialog->MeasurePatch(0xFF0000, xyz), 0);
    EXPECT_EQ(dialog->GetLineResult(), SERIAL_CLOSED);
    // The script was used up by the first call; this one fails because the line stays closed.
    EXPECT_EQ(dialog->MeasurePatch(0xFF0000, xyz), 0);
    EXPECT_EQ(messages.AskedCount(), 0u);
}

TEST_F(DtpPatchDlgTest, ADecimalCommaLocaleChangesNothing) {
    // A locale with a decimal comma, built for the test when the system has its source.
    TempDir locales;
    const std::string command = "localedef -i de_DE -f UTF-8 " + locales.file("de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no de_DE locale source";
    locale_t german;
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan::ScopedDisabler keep;  // glibc keeps the LOCPATH search list for good
#endif
        // LOCPATH is needed only while newlocale loads the files from the temporary folder.
        setenv("LOCPATH", locales.path().c_str(), 1);
        german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
        unsetenv("LOCPATH");
    }
    ASSERT_NE(german, locale_t(0));
    ASSERT_EQ(dialog->Initialize(), 1);
    // From here to the restoring call nothing asserts: a failed ASSERT returns at once and would
    // leave the thread in the German locale. Results are kept in locals and judged afterwards.
    const locale_t old = uselocale(german);
    char probe[16];
    // Proves the comma is in force. Under it, a locale-dependent parser would stop at the point
    // and read 41.2400 as 41.
    snprintf(probe, sizeof probe, "%.1f", 1.5);
    double xyz[3] = {0, 0, 0}, parsed[3] = {0, 0, 0};
    const int measured = dialog->MeasurePatch(0x0000FF, xyz);
    const bool read = CDtpPatchDlg::ParseXyzAnswer(" X41.2400 Y21.2600 Z1.9300", parsed);
    uselocale(old);
    freelocale(german);
    EXPECT_STREQ(probe, "1,5") << "the test locale does not use a decimal comma";
    ASSERT_EQ(measured, 1);
    EXPECT_NEAR(xyz[0], 41.24, 1e-3);
    EXPECT_NEAR(xyz[1], 21.26, 1e-3);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(parsed[2], 1.93);
}

}  // namespace
