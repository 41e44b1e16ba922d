/*
 * Runs one text exchange at a time over a serial line and keeps its outcome: last answer line,
 * device error and line result. The first-action message leads to Initialize, which must open the
 * port before WriteAndCheck or WriteWaitLinesError can be used. Both of those go through Exchange,
 * which pumps window messages while it waits, so other handlers of the dialog can run in the
 * middle of a command.
 */
#include "platform/measure/dlg_comm.h"

#include <atomic>
#include <cctype>
#include <cstring>

#include "platform/base/res_chain.h"
#include "platform/measure/com_parms.h"
#include "platform/ui/message_pump.h"
#include "resources/common/measure_ids.h"

namespace {

std::atomic<int> g_setupTimeoutMs{1000};
std::atomic<int> g_measureTimeoutMs{10000};

// Takes both letter cases; -1 marks any other character. The cast matters because toupper is
// undefined for negative char values.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

}  // namespace

CDlgComm::CDlgComm(const char* title, UINT templateId, CWnd* parent, const char* port)
    : CDlgInstrument(title, templateId, parent), m_port(port) {}

void CDlgComm::SetTimeouts(int setupMs, int measureMs) {
    g_setupTimeoutMs = setupMs;
    g_measureTimeoutMs = measureMs;
}
int CDlgComm::GetSetupTimeout() { return g_setupTimeoutMs; }
int CDlgComm::GetMeasureTimeout() { return g_measureTimeoutMs; }

// "<1F>" gives 1 * 16 + 15 = 31. "<00>" gives 0, so callers test for > 0 to tell an error from an
// acknowledgement.
int CDlgComm::ParseDeviceError(const char* line) {
    if (!line || std::strlen(line) != 4 || line[0] != '<' || line[3] != '>') return -1;
    const int high = HexDigit(line[1]), low = HexDigit(line[2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

int CDlgComm::Initialize() {
    if (m_initialized) return 1;
    ComParms parms;
    // A text that fails to parse leaves simulated FALSE, which is how the next line picks between
    // the two messages.
    if (!ScanComDef(m_port, &parms) || parms.simulated) {
        ReportString(parms.simulated ? IDS_MEASURE_NO_SIMULATOR : IDS_MEASURE_BAD_PORT, m_port);
        m_reported = TRUE;
        return 0;
    }
    CString error;
    if (!m_line.Open(parms, &error)) {
        ReportString(IDS_MEASURE_PORT_FAILED, error);
        m_reported = TRUE;
        return 0;
    }
    m_initialized = true;
    return 1;
}

LRESULT CDlgComm::OnMsgFirstAction(WPARAM, LPARAM) {
    // Initialize may already run (called directly); it pumps messages while it waits.
    if (m_initialized || m_initializing) return 0;
    // Set before Initialize, because a first-action message pumped during its waits would
    // otherwise start a second set-up.
    m_initializing = true;
    m_reported = FALSE;
    const int ok = Initialize();
    m_initializing = false;
    // The pumped messages may have destroyed the window. A failure already reported, or caused by
    // Cancel, gets no second message.
    if (!ok && IsWindow()) {
        if (!m_reported && !m_bCancel) ReportSetupFailure();
        EndDialog(IDCANCEL);
    }
    return 0;
}

void CDlgComm::ReportSetupFailure() {
    if (GetDeviceError() <= 0) {
        ReportString(IDS_MEASURE_NO_ANSWER, m_port);
        return;
    }
    CString message;
    message.Format(LoadResString(IDS_MEASURE_SETUP_ERROR).c_str(), m_port.c_str(), GetDeviceError());
    MessageBox(message, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

SerialResult CDlgComm::Exchange(const char* text, size_t length, int lines, int timeoutMs, bool checkError) {
    m_answer.Empty();
    m_deviceError = 0;
    SerialResult result = m_line.Write(text, length);
    const auto wait = [this] {
        AfxPumpWaitingMessages();
        return !m_bCancel;
    };
    std::string line;
    for (int i = 0; result == SERIAL_OK && i < lines; ++i) {
        result = m_line.ReadLine(&line, timeoutMs, wait);
        if (result != SERIAL_OK) break;
        m_answer = line;
        const int error = ParseDeviceError(line.c_str());
        // A device error ends the loop but leaves the result at SERIAL_OK, since the line itself
        // worked.
        if (checkError && error > 0) {
            m_deviceError = error;
            break;
        }
    }
    m_lineResult = result;
    return result;
}

int CDlgComm::WriteAndCheck(const char* text, int length, const char* expect, int timeoutPercent) {
    if (!text || length < 0) return 0;
    // With a set-up time-out of 1000 ms, 50 percent waits 500 ms; zero or less counts as 100.
    const int timeout = int(long(GetSetupTimeout()) * (timeoutPercent > 0 ? timeoutPercent : 100) / 100);
    if (Exchange(text, size_t(length), 1, timeout, true) != SERIAL_OK) return 0;
    return m_answer == CString(expect ? expect : "") ? 1 : 0;
}

int CDlgComm::WriteWaitLinesError(const char* text, int lines, int checkError, int timeoutMs) {
    if (!text) return 0;
    const int timeout = timeoutMs > 0 ? timeoutMs : GetMeasureTimeout();
    // Also 1 when a device error cut the wait short, so callers that pass checkError must look at
    // GetDeviceError too.
    return Exchange(text, std::strlen(text), lines > 0 ? lines : 1, timeout, checkError != 0) == SERIAL_OK ? 1 : 0;
}
