// CDdeExecClient: sends execute strings to the album program's topic "System" for a worker thread,
// waiting at most the time given. When the album is not running it starts it (an argument vector, a
// bare name beside qvui7) and waits up to a minute for the window thread's hot links, bringing our
// main window back to the front meanwhile. Every wait ends early once a stop is asked for.
#pragma once

#include "platform/base/cstring.h"

#include <functional>
#include <string>

// Results of CDdeExecClient::Execute.
enum AlbumExecResult : int {
    kAlbumOk = 0,
    kAlbumNoConnection = 1,   // the album is not there and could not be started
    kAlbumBusy = 2,           // it ran nothing
    kAlbumRefused = 3,
    kAlbumTimedOut = 4,
    kAlbumNotProcessed = 5,   // it ran the command, which failed
    kAlbumStopped = 6,        // a stop was asked for while waiting
};

struct CDdeExecHooks {
    std::function<bool()> stopRequested;
    // Posted to the window thread; never touches a window here.
    std::function<void()> raiseMainWindow;
};

class CDdeExecClient {
public:
    static constexpr const char* kTopic = "System";
    static constexpr int kStartWaitSteps = 600;
    static constexpr int kStepMs = 100;

    // program: the album's setting (IniQvAlbumExe); programFolder: where a bare name is looked for;
    // socketFolder: the runtime folder when empty.
    CDdeExecClient(CString program, CString programFolder, std::string socketFolder = std::string(),
                   CDdeExecHooks hooks = CDdeExecHooks());

    // Sends the command text and waits for the album to have run it.
    int Execute(const std::string& text, int timeoutMs);

private:
    bool Stopped() const { return m_hooks.stopRequested && m_hooks.stopRequested(); }
    // Sleeps one step; false when a stop was asked for.
    bool Pause() const;

    CString m_program;
    CString m_programFolder;
    std::string m_socketFolder;
    CDdeExecHooks m_hooks;
};

// "[Update("path")]" with "\" and '"' of the path escaped, so that no path can end the command.
std::string FormatAlbumUpdate(const CString& path);
