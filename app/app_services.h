// What the application's start-up and shut-down call of parts that register themselves: the splash,
// the album program's client, the snapshot pool, the print-environments dialog, the application's
// commands, the command channel and the job window's frame and view. Every one may be missing; the
// program then starts without it.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/win_messages.h"

#include <functional>
#include <memory>

class CCommandChannel;
class COrvaApp;
class CWnd;
struct CRuntimeClass;

// The hot links to the album program.
class IAlbumClient {
public:
    virtual ~IAlbumClient() = default;
    // 0 when the links run.
    virtual int Start() = 0;
};

struct COrvaAppServices {
    std::function<void(bool enabled)> enableSplash;
    std::function<void(CWnd* owner)> showSplash;
    // TRUE when the splash consumed the message.
    std::function<BOOL(MSG* message)> filterSplashInput;
    std::function<std::unique_ptr<IAlbumClient>()> createAlbumClient;
    // The print-environments dialog with current preselected; FALSE on cancel, else name is the choice.
    std::function<BOOL(const CString& current, CString& name)> choosePrintEnv;
    std::function<void(COrvaApp& app)> registerCommands;
    // The channel other programs send commands through; it serves until the program exits.
    std::function<std::unique_ptr<CCommandChannel>(COrvaApp& app)> startCommandChannel;
    // The job window: without a view class no job template is registered. The frame defaults to the
    // plain MDI child frame.
    const CRuntimeClass* jobFrameClass = nullptr;
    const CRuntimeClass* jobViewClass = nullptr;
};

// Returns the previous set.
COrvaAppServices SetOrvaAppServices(const COrvaAppServices& services);
const COrvaAppServices& GetOrvaAppServices();
