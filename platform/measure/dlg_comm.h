// CDlgComm: the base of the dialogs of instruments on a serial line. Once the dialog is up it runs
// Initialize (opening the port of its port text); commands go out as text and answers come back as
// lines ending with CR. An answer "<nn>" (two hex digits) is the instrument's error nn, "<00>" its
// plain acknowledgement. While it waits the dialog stays live; Cancel ends the wait.
#pragma once

#include "platform/base/cstring.h"
#include "platform/measure/dlg_instrument.h"
#include "platform/measure/serial_line.h"

class CDlgComm : public CDlgInstrument {
public:
    CDlgComm(const char* title, UINT templateId, CWnd* parent, const char* port);

    // Opens the port; 0 after a message saying why it cannot. Once it succeeded, 1 without opening again.
    virtual int Initialize();
    LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam) override;

    // Sends length bytes of text and waits for one line equal to expect, within percent of the set-up
    // time-out; non-zero when it came. Another "<nn>" answer sets the device error.
    int WriteAndCheck(const char* text, int length, const char* expect, int timeoutPercent);
    // Sends text and waits for lines answer lines (the last one is kept), within timeoutMs, or the
    // measurement time-out for 0. With checkError an answer "<nn>" sets the device error to nn (and ends
    // the wait). Non-zero when the lines came.
    int WriteWaitLinesError(const char* text, int lines, int checkError, int timeoutMs);

    const CString& GetAnswerLine() const { return m_answer; }
    int GetDeviceError() const { return m_deviceError; }
    // How the last exchange ended.
    SerialResult GetLineResult() const { return m_lineResult; }
    const CString& GetPort() const { return m_port; }

    // The time-outs of every serial dialog: set-up answers (1 s) and measurements (10 s).
    static void SetTimeouts(int setupMs, int measureMs);
    static int GetSetupTimeout();
    static int GetMeasureTimeout();

    // "<nn>" with two hex digits: nn, else -1.
    static int ParseDeviceError(const char* line);

protected:
    // Whether a message about the failure was shown already.
    BOOL m_reported = FALSE;

private:
    void ReportSetupFailure();
    SerialResult Exchange(const char* text, size_t length, int lines, int timeoutMs, bool checkError);

    CString m_port;
    CSerialLine m_line;
    CString m_answer;
    int m_deviceError = 0;
    SerialResult m_lineResult = SERIAL_OK;
    bool m_initialized = false;
    bool m_initializing = false;
};
