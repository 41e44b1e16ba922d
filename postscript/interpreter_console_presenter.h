// CInterpreterConsolePresenter: the logic of the interpreter console, without widgets. It takes the
// progress notifications 2 to 8 of a rip, keeps the file and row phases of the progress bar, cuts
// the interpreter's output into pieces, checks the free space of the raster and temporary folders
// at most every 5 s, and after a failure shows the result and waits until the operator closes it.
// The window (dialogs/interpreter_console_dlg.h) implements the view.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/abort_box.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CIniFile;

// Control and string ids of the console (dialog template 140 of the language bundle).
enum : UINT {
    IDD_INTERPRETER_CONSOLE = 140,
    IDC_CONSOLE_STATUS = 1001,
    IDC_CONSOLE_COUNT = 1002,
    IDC_CONSOLE_TOTAL = 1003,
    IDC_CONSOLE_OUTPUT = 1031,
    IDC_CONSOLE_BAR = 1115,
    IDC_CONSOLE_RASTER_LABEL = 1005,
    IDC_CONSOLE_RASTER_SPACE = 1006,
    IDC_CONSOLE_TEMP_LABEL = 1007,
    IDC_CONSOLE_TEMP_SPACE = 1008,
    IDC_CONSOLE_LOW_SPACE = 1151,

    IDS_CONSOLE_STARTING = 20541,
    IDS_CONSOLE_SENDING = 20542,
    IDS_CONSOLE_RENDERING = 20544,
    IDS_CONSOLE_BYTES_TOTAL = 20565,
    IDS_CONSOLE_ROWS_TOTAL = 20566,
    IDS_CONSOLE_NO_LIBRARY = 20546,
    IDS_CONSOLE_WRONG_REVISION = 20547,
    IDS_CONSOLE_FAILED = 20548,
    IDS_CONSOLE_EMPTY_PAGE = 20549,
    IDS_CONSOLE_NO_FILE = 20550,
    IDS_CONSOLE_CLOSE = 20551,
    IDS_CONSOLE_INTERPRETER_ERROR = 20573,
    IDS_CONSOLE_NO_RASTER_FOLDER = 16443,
    IDS_CONSOLE_LOW_RASTER_SPACE = 16444,
    IDS_CONSOLE_NO_TEMP_FOLDER = 16445,
    IDS_CONSOLE_LOW_TEMP_SPACE = 16446,
};

class IInterpreterConsoleView {
public:
    virtual ~IInterpreterConsoleView() = default;
    virtual void SetText(UINT controlId, const CString& text) = 0;
    virtual void SetBar(int percent) = 0;
    // Replaces the output's selection (at its end) with the piece.
    virtual void AppendOutput(const CString& piece) = 0;
    virtual void ShowLowSpaceWarning(bool show) = 0;
    virtual void SetCancelCaption(const CString& caption) = 0;
    virtual void Beep() = 0;
    // Handles the waiting window messages (wait: first waits for one). True when the application
    // was asked to quit.
    virtual bool PumpMessages(bool wait) = 0;
};

class CInterpreterConsolePresenter {
public:
    static constexpr uint64_t kLowSpaceBytes = uint64_t(50) << 20;  // both checks: 50 MB
    static constexpr int64_t kCheckIntervalMs = 5000;
    static constexpr int kPieceLength = 78;

    using Clock = std::function<int64_t()>;                              // milliseconds
    using FreeSpace = std::function<bool(const char* path, uint64_t& bytes)>;

    // share: percent of the bar for sending the file (50, or 100). freeSpaceWatch: the free-space
    // values are shown and kept up to date.
    CInterpreterConsolePresenter(IInterpreterConsoleView& view, int share, bool freeSpaceWatch);

    // The settings the raster folder comes from (null: the main settings file), and stand-ins of
    // the clock, the free-space query and the temporary folder for tests.
    void SetUserSettings(CIniFile* settings) { m_settings = settings; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetFreeSpace(FreeSpace freeSpace) { m_freeSpace = std::move(freeSpace); }
    void SetTempFolder(const CString& folder) { m_tempFolder = folder; }
    // The initial text of control 1006: the format of both free-space texts ("%1" = the size).
    void SetSizeFormat(const CString& format) { m_sizeFormat = format; }

    // A notification of kinds 2 to 8 and its answer.
    long OnNotify(const PrgNfyHdr& header);

    long OnNotifyInit();
    long OnNotifyOutput(const char* text, int length);
    long OnNotifyFileProgress(const char* path, int64_t done, int64_t total);
    long OnNotifyRowsStart();
    long OnNotifyPoll();
    long OnNotifyResult(int code);
    long OnNotifyRows(const char* path, int64_t done, int64_t total);

    void OnCancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }
    void CheckFreeSpace(bool forced);
    void WarnFreeSpace();

    int GetShare() const { return m_share; }
    int GetBar() const { return m_bar; }
    // The result text of a runner code.
    static CString ResultText(int code);

private:
    void SetBar(int percent);
    // Free space of a folder; false when it is not set or cannot be read.
    bool FolderSpace(const CString& folder, uint64_t& bytes) const;
    CString RasterFolder() const;

    IInterpreterConsoleView& m_view;
    int m_share;
    bool m_watch;
    bool m_cancel = false;
    bool m_filePhase = false;
    bool m_rowPhase = false;
    bool m_checked = false;
    int64_t m_lastCheck = 0;
    int m_bar = 0;
    CString m_sizeFormat = "%1";
    CString m_tempFolder;
    CIniFile* m_settings = nullptr;
    Clock m_clock;
    FreeSpace m_freeSpace;
};
