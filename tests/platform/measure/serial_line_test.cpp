/*
 * Runs CSerialLine against a pseudo-terminal within one process. SetUp opens the master side, lets
 * ScanComDef turn the slave's path into ComParms and opens the line on it; from then on Say puts
 * text where ReadLine finds it, and Heard picks up what Write sent. The terminal buffers both
 * directions, so a test speaks first and reads afterwards without a second thread. The last test
 * needs no terminal and covers paths the line must refuse.
 */
#include "platform/measure/serial_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/measure/com_parms.h"

namespace {

// A pseudo-terminal whose slave side the line opens; the test speaks on the master side.
class SerialLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        // The slave side can be opened only after grantpt and unlockpt, so both come before
        // m_line.Open.
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        ASSERT_TRUE(ScanComDef(ptsname(m_master), &m_parms));
        CString error;
        ASSERT_TRUE(m_line.Open(m_parms, &error)) << error.c_str();
    }
    void TearDown() override {
        m_line.Close();
        // The hang-up test closes the master itself and leaves -1 here, which keeps the descriptor
        // from being closed twice.
        if (m_master >= 0) close(m_master);
    }
    void Say(const std::string& text) { ASSERT_EQ(write(m_master, text.data(), text.size()), ssize_t(text.size())); }
    std::string Heard() {
        char buffer[256];
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, size_t(n)) : std::string();
    }

    int m_master = -1;
    ComParms m_parms;
    CSerialLine m_line;
};

TEST_F(SerialLineTest, ExchangesLinesEndingWithCarriageReturn) {
    ASSERT_EQ(m_line.Write("CE\r", 3), SERIAL_OK);
    EXPECT_EQ(Heard(), "CE\r");
    // One write carries a whole line and the start of the next, so ReadLine has to keep " X1 Y2"
    // for the following call.
    Say("<00>\r\n X1 Y2");
    std::string line;
    EXPECT_EQ(m_line.ReadLine(&line, 500, nullptr), SERIAL_OK);
    EXPECT_EQ(line, "<00>");
    // The rest arrives later; the LF of the previous line end is dropped.
    Say(" Z3\r");
    EXPECT_EQ(m_line.ReadLine(&line, 500, nullptr), SERIAL_OK);
    EXPECT_EQ(line, " X1 Y2 Z3");
}

TEST_F(SerialLineTest, WaitsCallTheWaitFunctionAndEndInTime) {
    int calls = 0;
    std::string line;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_line.ReadLine(&line, 80, [&] { return ++calls > 0; }), SERIAL_TIMEOUT);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(75));
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    EXPECT_GT(calls, 2);
    // A wait function that returns false ends the wait at once with SERIAL_CANCELLED, long before
    // the 5000 ms are over.
    EXPECT_EQ(m_line.ReadLine(&line, 5000, [&] { return --calls > 100; }), SERIAL_CANCELLED);
}

TEST_F(SerialLineTest, AnswersThatDoNotFitOrAHangUpFail) {
    std::string line;
    Say(std::string(CSerialLine::kMaxLine + 10, 'x'));
    EXPECT_EQ(m_line.ReadLine(&line, 500, nullptr), SERIAL_ERROR);
    // What came unasked is dropped with the next command.
    Say("<01>\r");
    ASSERT_EQ(m_line.Write("DOK\r", 4), SERIAL_OK);
    // Had Write kept "<01>", this would return SERIAL_OK instead of running into the time-out.
    EXPECT_EQ(m_line.ReadLine(&line, 50, nullptr), SERIAL_TIMEOUT);
    close(m_master);
    m_master = -1;
    EXPECT_EQ(m_line.ReadLine(&line, 500, nullptr), SERIAL_CLOSED);
    EXPECT_NE(m_line.Write("CE\r", 3), SERIAL_OK);
}

TEST(SerialLine, RefusesWhatIsNoSerialDevice) {
    CSerialLine line;
    CString error;
    ComParms parms;
    // ScanComDef only reads the text and accepts both paths; the refusal comes from Open.
    ASSERT_TRUE(ScanComDef("/dev/null", &parms));
    EXPECT_FALSE(line.Open(parms, &error));
    EXPECT_NE(error.str().find("not a serial device"), std::string::npos) << error.c_str();
    ASSERT_TRUE(ScanComDef("/nonexistent/tty", &parms));
    EXPECT_FALSE(line.Open(parms, &error));
    EXPECT_FALSE(line.IsOpen());
    std::string text;
    EXPECT_EQ(line.ReadLine(&text, 10, nullptr), SERIAL_ERROR);
}

}  // namespace
