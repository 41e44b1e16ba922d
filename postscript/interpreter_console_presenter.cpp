// The interpreter console's logic.
#include "postscript/interpreter_console_presenter.h"

#include <chrono>
#include <cstdlib>

#include "platform/base/byte_size.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/mfx_string.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/base/system_info.h"

namespace {

// A steady clock keeps the check interval right when the system time is changed. Its zero point is
// arbitrary, so only differences between two values mean anything.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CString SystemTempFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? CString(dir) : CString("/tmp");
}

CString Text(UINT id) {
    CString text;
    AfxLoadString(id, text);
    return text;
}

CString Insert(UINT id, const CString& value) { return AfxFormatStrings(Text(id), {value}); }

}  // namespace

CInterpreterConsolePresenter::CInterpreterConsolePresenter(IInterpreterConsoleView& view, int share,
                                                           bool freeSpaceWatch)
    : m_view(view),
      m_share(share),
      m_watch(freeSpaceWatch),
      m_tempFolder(SystemTempFolder()),
      m_clock(SteadyMs),
      m_freeSpace([](const char* path, uint64_t& bytes) { return GetPathFreeSpace(path, bytes); }) {}

long CInterpreterConsolePresenter::OnNotify(const PrgNfyHdr& h) {
    switch (h.kind) {
        case PRGNFY_INIT: return OnNotifyInit();
        // The narrowing of arg1 loses nothing for what CGsRunner sends: NotifyOutput and
        // NotifyResult both widen an int into it.
        case PRGNFY_OUTPUT: return OnNotifyOutput(h.text, int(h.arg1));
        case PRGNFY_FILEPROGRESS: return OnNotifyFileProgress(h.text, h.arg1, h.arg2);
        case PRGNFY_ROWSSTART: return OnNotifyRowsStart();
        case PRGNFY_POLL: return OnNotifyPoll();
        case PRGNFY_RESULT: return OnNotifyResult(int(h.arg1));
        case PRGNFY_ROWS: return OnNotifyRows(h.text, h.arg1, h.arg2);
        default: return 0;
    }
}

long CInterpreterConsolePresenter::OnNotifyInit() {
    m_view.SetText(IDC_CONSOLE_STATUS, Text(IDS_CONSOLE_STARTING));
    return 0;
}

// The answer is the number of characters taken, which CGsRunner::OnStdout hands back to the
// library. Null text with a positive length therefore still counts as taken.
long CInterpreterConsolePresenter::OnNotifyOutput(const char* text, int length) {
    if (!text || length <= 0) return length > 0 ? length : 0;
    std::string piece;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\n') piece += '\r';
        piece += text[i];
        // The test follows both appends, so a "\r\n" pair is never split between pieces. A piece
        // goes out once it exceeds 78 characters, at 79 or, when a pair ends it, 80; 200
        // characters without a line end become 79, 79 and 42.
        if (int(piece.size()) > kPieceLength) {
            m_view.AppendOutput(CString(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) m_view.AppendOutput(CString(piece));
    return length;
}

void CInterpreterConsolePresenter::SetBar(int percent) {
    m_bar = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    m_view.SetBar(m_bar);
}

long CInterpreterConsolePresenter::OnNotifyFileProgress(const char*, int64_t done, int64_t total) {
    // The first report switches the status text and fixes the total. With a total of 0 the share
    // drops to 0, so the rows later fill the bar from 0 to 100.
    if (!m_filePhase) {
        m_filePhase = true;
        m_view.SetText(IDC_CONSOLE_STATUS, Text(IDS_CONSOLE_SENDING));
        if (total != 0)
            m_view.SetText(IDC_CONSOLE_TOTAL, Insert(IDS_CONSOLE_BYTES_TOTAL, CMfxString::Print(total)));
        else
            m_share = 0;
    }
    // Once rows are reported, the count and bar belong to them, and a late file report must not
    // overwrite either. With share 50, 3000 of 12000 bytes give 50 * 3000 / 12000 = 12; the 64-bit
    // product comes first so that the division does not round to 0.
    if (!m_rowPhase && total > 0) {
        m_view.SetText(IDC_CONSOLE_COUNT, CMfxString::Print(done));
        SetBar(int(int64_t(m_share) * done / total));
    }
    CheckFreeSpace(false);
    return 0;
}

long CInterpreterConsolePresenter::OnNotifyRowsStart() {
    m_view.SetText(IDC_CONSOLE_STATUS, Text(IDS_CONSOLE_RENDERING));
    return 0;
}

long CInterpreterConsolePresenter::OnNotifyRows(const char*, int64_t done, int64_t total) {
    // The first row report replaces the byte total with the row total and, through this flag, ends
    // the file phase's hold on the bar.
    if (!m_rowPhase) {
        m_rowPhase = true;
        m_view.SetText(IDC_CONSOLE_TOTAL, Insert(IDS_CONSOLE_ROWS_TOTAL, CMfxString::Print(total)));
    }
    m_view.SetText(IDC_CONSOLE_COUNT, CMfxString::Print(done));
    // Without a row total the bar stays where the file phase left it.
    if (total > 0) SetBar(int(m_share + done * (100 - m_share) / total));
    CheckFreeSpace(false);
    return 0;
}

long CInterpreterConsolePresenter::OnNotifyPoll() {
    // The flag is read after the pump, so a cancel click handled during this very call already
    // stops the run. It is never cleared, so later polls keep answering 1.
    if (m_view.PumpMessages(false)) m_cancel = true;
    return m_cancel ? 1 : 0;
}

CString CInterpreterConsolePresenter::ResultText(int code) {
    const CString number = CMfxString::Print(code);
    // Negative codes are taken first, which includes the runner's own cancel code -6. Codes 1 and
    // 2 share a text and differ by the inserted number; codes without a case, such as 5, get the
    // general text with their number.
    if (code < 0) return Insert(IDS_CONSOLE_INTERPRETER_ERROR, number);
    switch (code) {
        case 1:
        case 2: return Insert(IDS_CONSOLE_NO_LIBRARY, number);
        case 3: return Text(IDS_CONSOLE_WRONG_REVISION);
        case 7: return Text(IDS_CONSOLE_EMPTY_PAGE);
        case 8: return Text(IDS_CONSOLE_NO_FILE);
        default: return Insert(IDS_CONSOLE_FAILED, number);
    }
}

// Does not return until m_cancel is set, so the run that sent the result is held up meanwhile. If
// the operator had already cancelled, the loop is skipped and the call returns at once.
long CInterpreterConsolePresenter::OnNotifyResult(int code) {
    CheckFreeSpace(true);
    m_view.Beep();
    m_view.SetText(IDC_CONSOLE_STATUS, ResultText(code));
    if (code < 0) WarnFreeSpace();
    // Must precede the loop: from here the cancel button serves to close the console, and its
    // OnCancel call is what ends the wait.
    m_view.SetCancelCaption(Text(IDS_CONSOLE_CLOSE));
    while (!m_cancel)
        if (m_view.PumpMessages(true)) m_cancel = true;
    return 0;
}

CString CInterpreterConsolePresenter::RasterFolder() const {
    return (m_settings ? *m_settings : IniFile).GetString(IniRasterFolder);
}

// A folder that is not set gives false and 0 bytes without a query.
bool CInterpreterConsolePresenter::FolderSpace(const CString& folder, uint64_t& bytes) const {
    bytes = 0;
    return !folder.IsEmpty() && m_freeSpace(folder, bytes);
}

void CInterpreterConsolePresenter::CheckFreeSpace(bool forced) {
    if (!m_watch) return;
    const int64_t now = m_clock();
    // m_checked lets the first call through whatever the clock reads. A forced check ignores the
    // interval but also restarts it; with the watch off, even a forced one does nothing.
    if (!forced && m_checked && now - m_lastCheck < kCheckIntervalMs) return;
    m_checked = true;
    m_lastCheck = now;
    uint64_t raster = 0, temp = 0;
    if (FolderSpace(RasterFolder(), raster))
        m_view.SetText(IDC_CONSOLE_RASTER_SPACE, AfxFormatStrings(m_sizeFormat, {FormatByteSize(raster)}));
    if (FolderSpace(m_tempFolder, temp))
        m_view.SetText(IDC_CONSOLE_TEMP_SPACE, AfxFormatStrings(m_sizeFormat, {FormatByteSize(temp)}));
    // A folder that is not set leaves its value at 0 and so raises the warning as well, while its
    // size text stays as it was.
    m_view.ShowLowSpaceWarning(raster < kLowSpaceBytes || temp < kLowSpaceBytes);
}

// Works even when the free-space watch is off. Each folder is queried anew and can raise one
// message of its own, so up to two appear in turn: one text for unknown space, another for less
// than 52,428,800 bytes. Exactly that amount is not low.
void CInterpreterConsolePresenter::WarnFreeSpace() {
    const struct {
        CString folder;
        UINT unknown, low;
    } folders[] = {{RasterFolder(), IDS_CONSOLE_NO_RASTER_FOLDER, IDS_CONSOLE_LOW_RASTER_SPACE},
                   {m_tempFolder, IDS_CONSOLE_NO_TEMP_FOLDER, IDS_CONSOLE_LOW_TEMP_SPACE}};
    for (const auto& f : folders) {
        uint64_t bytes = 0;
        if (!FolderSpace(f.folder, bytes))
            AfxMessageBox(f.unknown, MB_OK | MB_ICONEXCLAMATION);
        else if (bytes < kLowSpaceBytes)
            AfxMessageBox(f.low, MB_OK | MB_ICONEXCLAMATION);
    }
}
