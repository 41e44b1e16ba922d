/*
 * Delivers one command text over a local socket and turns each outcome into a result code. Execute
 * first tries to connect; if nothing is there it starts the program, waits for the links to be
 * ready and connects once more. It then sends the text and polls for the result until the deadline
 * or a stop request.
 */
#include "app/dde_exec_client.h"

#include "app/album_links.h"
#include "app/program_start.h"
#include "platform/base/runtime_folder.h"
#include "platform/ipc/channel_client.h"
#include "platform/ipc/unix_socket.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, so a passed deadline reads as 0.
int MsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

std::string FormatAlbumUpdate(const CString& path) {
    std::string text = "[Update(\"";
    for (char c : path.str()) {
        if (c == '\\' || c == '"') text += '\\';
        text += c;
    }
    return text + "\")]";
}

CDdeExecClient::CDdeExecClient(CString program, CString programFolder, std::string socketFolder, CDdeExecHooks hooks)
    : m_program(std::move(program)), m_programFolder(std::move(programFolder)), m_socketFolder(std::move(socketFolder)),
      m_hooks(std::move(hooks)) {}

bool CDdeExecClient::Pause() const {
    // Asked both before and after the sleep, so a stop made during the step counts at once.
    if (Stopped()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    return !Stopped();
}

int CDdeExecClient::Execute(const std::string& text, int timeoutMs) {
    std::string folder = m_socketFolder;
    if (folder.empty()) folder = GetRuntimeFolder().str();
    if (folder.empty()) return kAlbumNoConnection;
    const std::string path = ipc::SocketPathIn(folder, kAlbumService);
    // Short, so that a stop is seen soon even when the album does not answer.
    const int connectMs = std::min(timeoutMs, 1000);

    CChannelClient client;
    const CChannelClient::Status connected = client.ConnectPath(path, kTopic, connectMs);
    // An album that is there but does not answer is not started a second time.
    if (connected == CChannelClient::TimedOut) return kAlbumTimedOut;
    if (connected == CChannelClient::Refused || connected == CChannelClient::Busy) return kAlbumRefused;
    if (connected != CChannelClient::Ok) {
        // Cleared before the start, so that the loop below waits for the new program's links and
        // is not satisfied by an earlier ready mark.
        AlbumLinksReady() = false;
        if (StartProgram(m_program, m_programFolder) != ProgramStart::Started) return kAlbumNoConnection;
        // 600 steps of 100 ms make one minute. When they run out, the connection is still tried
        // once.
        for (int step = 0; step < kStartWaitSteps; ++step) {
            // The album just started must not keep the focus.
            if (m_hooks.raiseMainWindow) m_hooks.raiseMainWindow();
            if (AlbumLinksReady()) break;
            if (!Pause()) return kAlbumStopped;
        }
        if (client.ConnectPath(path, kTopic, connectMs) != CChannelClient::Ok) return kAlbumNoConnection;
    }

    // The deadline is set before sending, so sending and waiting for the result share timeoutMs;
    // connecting and starting the program are not counted in it.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    switch (client.Execute(text, timeoutMs)) {
    case CChannelClient::Ok: break;
    case CChannelClient::Busy: return kAlbumBusy;
    case CChannelClient::TimedOut: return kAlbumTimedOut;
    default: return kAlbumRefused;
    }
    // The result is waited for in steps so that a stop is seen within one.
    for (;;) {
        if (Stopped()) return kAlbumStopped;
        const int left = MsLeft(end);
        if (left == 0) return kAlbumTimedOut;
        int result = 0;
        // The last step is cut to the time left: with 250 ms remaining the waits are about 100,
        // 100 and 50.
        const CChannelClient::Status status = client.WaitResult(result, std::min(left, kStepMs));
        if (status == CChannelClient::TimedOut) continue;
        if (status != CChannelClient::Ok) return kAlbumRefused;
        return result != 0 ? kAlbumOk : kAlbumNotProcessed;
    }
}
