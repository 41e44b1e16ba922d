// Scanning through the main frame with SANE's test backend: the picture arrives at the window as a
// packed DIB while the window thread runs, several scanners are offered, a running scan can be given
// up, and failures are reported with nothing delivered.
#include "platform/measure/twain_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

#include "platform/base/dib.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/measure/scan_source_dlg.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/win_app.h"
#include "resources/common/scan_ids.h"
#include "tests/support/sane_test_scanner.h"

namespace {

// A window that keeps the pictures it is sent.
class CImageSink : public CWnd {
public:
    CImageSink() { OnMessage(WM_TWAIN_IMAGE, &CImageSink::OnImage); }
    LRESULT OnImage(WPARAM, LPARAM lParam) {
        // The message hands over the DIB itself: the receiver owns the pointer in lParam and must
        // delete it, which the unique_ptr does.
        images.emplace_back(reinterpret_cast<CPackedDib*>(lParam));
        return 0;
    }
    std::vector<std::unique_ptr<CPackedDib>> images;
};

class TwainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp at once, but TearDown still runs; that is why it asks whether the
        // frame has a window.
        if (!SaneTestScanner::Available()) GTEST_SKIP() << "SANE's test backend is not installed";
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_MEASURE_BUNDLE, &error)) << error.c_str();
        ASSERT_TRUE(frame.Create(nullptr, "Scan"));
        app.m_pMainWnd = &frame;
        ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
        // A script left by an earlier test would otherwise answer this test's first dialog.
        AfxClearModalScripts();
    }
    void TearDown() override {
        // A script still queued means that a dialog the test counted on never came up.
        EXPECT_FALSE(AfxHasModalScript());
        AfxClearModalScripts();
        // A scan still running after a failed check is stopped while its target window exists; the
        // sink is declared after the frame and so is destroyed before it.
        if (frame.IsWindow()) frame.ResignAcquire();
        app.m_pMainWnd = nullptr;
        AfxGetResourceChain().Clear();
    }
    // Runs the window thread until the scan has ended (or a minute has gone).
    void WaitForScan() {
        QElapsedTimer timer;
        timer.start();
        while (frame.IsAcquiring() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Events still queued when the loop ends are handled here, before the test looks at the
        // pictures and messages.
        QCoreApplication::processEvents();
    }

    // Members are built in this order and destroyed in reverse, so the application and the message
    // service outlive both windows.
    CWinApp app{"Scan test"};
    CMessageRecorder messages;
    CScopedMessageService service{messages};
    CMDITwainFrame frame;
    CImageSink sink;
};

TEST_F(TwainFrameTest, DeliversTheScanAsAPackedBottomUpDibAndIsFreeAgain) {
    // The scanner is set up before Acquire, which looks for devices.
    SaneTestScanner scanner;
    ASSERT_TRUE(frame.Acquire(&sink));
    EXPECT_TRUE(frame.IsAcquiring());
    EXPECT_TRUE(sink.images.empty()) << "the scan runs while the window thread goes on";
    WaitForScan();
    EXPECT_FALSE(frame.IsAcquiring());
    ASSERT_EQ(sink.images.size(), 1u);
    const CPackedDib& dib = *sink.images[0];
    ASSERT_TRUE(CPackedDib::Check(dib.Data(), dib.Size()));
    EXPECT_TRUE(dib.IsBottomUp());
    EXPECT_EQ(dib.Header()->biBitCount, 24);
    // 30 x 20 mm at 50 dpi.
    EXPECT_NEAR(dib.Width(), 59, 1);
    // 30 / 25.4 * 50 is 59.06 and 20 / 25.4 * 50 is 39.37; one pixel of tolerance allows for
    // rounding.
    EXPECT_NEAR(dib.Height(), 39, 1);
    bool coloured = false;
    // A grey picture stored with 24 bits has three equal bytes in each pixel, so one pixel with
    // unequal bytes is enough to prove colour.
    for (int y = 0; y < dib.Height() && !coloured; ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const BYTE* p = dib.RowFromTop(y) + x * 3;
            if (p[0] != p[1] || p[1] != p[2]) coloured = true;
        }
    EXPECT_TRUE(coloured) << "scanned in colour";
    EXPECT_EQ(messages.AskedCount(), 0u);

    ASSERT_TRUE(frame.Acquire(&sink)) << "a second scan after the first";
    WaitForScan();
    EXPECT_EQ(sink.images.size(), 2u);
}

TEST_F(TwainFrameTest, OffersEveryScannerWhenThereAreSeveral) {
    SaneTestScanner scanner("number_of_devices 2\n");
    int listed = 0;
    // The dialog is modal and runs inside Acquire, so its script must be queued before the call.
    // The cast to a reference throws if some other dialog appears.
    AfxQueueModalScript([&listed](CWnd& modal) {
        auto& dlg = dynamic_cast<CScanSourceDlg&>(modal);
        CListBox* list = dlg.GetDlgItemAs<CListBox>(IDC_SCAN_SOURCE_LIST);
        listed = list->GetCount();
        list->SetCurSel(1);
        dlg.OnOK();
    });
    ASSERT_TRUE(frame.Acquire(&sink));
    EXPECT_EQ(listed, 2);
    WaitForScan();
    EXPECT_EQ(sink.images.size(), 1u);

    // Cancelling the choice is the user's decision: Acquire returns false without a message.
    AfxQueueModalScript([](CWnd& modal) { dynamic_cast<CScanSourceDlg&>(modal).OnCancel(); });
    EXPECT_FALSE(frame.Acquire(&sink)) << "no scanner chosen";
    EXPECT_FALSE(frame.IsAcquiring());
    EXPECT_EQ(messages.AskedCount(), 0u);
}

TEST_F(TwainFrameTest, ResignStopsARunningScanAndDeliversNothing) {
    SaneTestScanner scanner(SaneTestScanner::kSlowScan);
    ASSERT_TRUE(frame.Acquire(&sink));
    QElapsedTimer timer;
    // Events are run for 200 ms so that the scan is under way when it is given up.
    timer.start();
    while (timer.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(frame.IsAcquiring());
    frame.ResignAcquire();
    EXPECT_FALSE(frame.IsAcquiring());
    EXPECT_LT(timer.elapsed(), 5000) << "the scan was stopped, not read to its end";
    // A picture posted just before the stop would arrive in this round, so the sink is checked
    // only after it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sink.images.empty());
    EXPECT_EQ(messages.AskedCount(), 0u) << "giving up is not reported";
}

TEST_F(TwainFrameTest, FailedAndCancelledScansAreReportedAndDeliverNothing) {
    struct Case {
        const char* status;
        unsigned message;
    } cases[] = {{"SANE_STATUS_JAMMED", IDS_SCAN_FAILED}, {"SANE_STATUS_CANCELLED", IDS_SCAN_CANCELLED}};
    for (const Case& c : cases) {
        // The test options make the backend end its reads with the given status. Opening the
        // device still works, so Acquire returns true and the failure is reported later, while the
        // events run.
        SaneTestScanner scanner(std::string("enable-test-options true\nread-status-code \"") + c.status + "\"\n");
        messages.Expect(c.message, IDOK);
        ASSERT_TRUE(frame.Acquire(&sink)) << c.status;
        WaitForScan();
        EXPECT_TRUE(sink.images.empty()) << c.status;
    }
    ASSERT_EQ(messages.AskedCount(), 2u);
    // The report contains the text for SANE's status, not only the general failure message. Find
    // returns -1 when the text is absent.
    EXPECT_NE(messages.Asked()[0].text.Find("jammed"), -1) << messages.Asked()[0].text.c_str();
}

TEST_F(TwainFrameTest, NoScannerIsReported) {
    // With false the backend offers no device, so Acquire fails at once and no scan is started.
    SaneTestScanner scanner("", false);
    messages.Expect(IDS_SCAN_NO_DEVICE, IDOK);
    EXPECT_FALSE(frame.Acquire(&sink));
    EXPECT_FALSE(frame.IsAcquiring());
    EXPECT_EQ(messages.AskedCount(), 1u);
}

}  // namespace
