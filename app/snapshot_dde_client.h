// CSnapshotDdeClient: the hot links to the album program. It keeps two conversations with the service
// "OrvaMk7", topics "Snapshots" and "Thumbnails", each advised on the item "Update"; every path the
// album pushes there drops that file's cached picture and tells every window. It links when the album
// is there at start and whenever its socket appears, and ends the conversations when it goes. All of
// it runs on the dispatcher's thread (the window thread in the program) and never waits for the album.
#pragma once

#include "app/app_services.h"
#include "platform/base/cstring.h"

#include <functional>
#include <memory>
#include <string>

class CChannelConv;
class CServiceWatcher;
class IIoDispatcher;

class CSnapshotDdeClient : public IAlbumClient {
public:
    static constexpr const char* kSnapshotsTopic = "Snapshots";
    static constexpr const char* kThumbnailsTopic = "Thumbnails";
    static constexpr const char* kItem = "Update";
    // Timer ids: the connect, then one per link try; 14348 ends the tries.
    static constexpr int kConnectTimer = 14337;
    static constexpr int kFirstLinkTimer = 14338;
    static constexpr int kLinkTimerEnd = 14348;
    static constexpr int kFirstDelayMs = 20;
    static constexpr int kRetryDelayMs = 100;

    // (path, kind): kind 0 for a snapshot, 1 for a thumbnail.
    using ChangeNotify = std::function<void(const CString& path, int kind)>;

    // On the window thread's event loop.
    CSnapshotDdeClient();
    // On the dispatcher given; folder is the runtime folder when empty.
    explicit CSnapshotDdeClient(IIoDispatcher& dispatcher, std::string folder = std::string());
    ~CSnapshotDdeClient() override;
    CSnapshotDdeClient(const CSnapshotDdeClient&) = delete;
    CSnapshotDdeClient& operator=(const CSnapshotDdeClient&) = delete;

    // The one client while it exists.
    static CSnapshotDdeClient* Get();

    // Watches for the album and links at once when it is there; 0, or 1 when the runtime folder
    // cannot be watched.
    int Open();
    int Start() override { return Open(); }
    // Both hot links run.
    bool IsLinked() const;
    // Tests: where changes go instead of COrvaApp::OnSnapshotChanged.
    void SetChangeNotify(ChangeNotify notify) { m_notify = std::move(notify); }

private:
    bool Connect();
    // One try: advises what is not yet advised; true when both links run.
    bool TryLink();
    void OnServiceRegistered();
    void OnServiceUnregistered();
    void OnConnectTimer();
    void OnLinkTimer(int id);
    void StartTimer(int id, int ms);
    void StopTimer();
    void OnAdvise(bool advised);
    void OnChange(int kind, const std::string& item, const std::string& text);
    std::string SocketPath() const;

    std::unique_ptr<IIoDispatcher> m_ownDispatcher;
    IIoDispatcher& m_dispatcher;
    std::string m_folder;
    std::unique_ptr<CServiceWatcher> m_watcher;
    std::unique_ptr<CChannelConv> m_snapshots;
    std::unique_ptr<CChannelConv> m_thumbnails;
    ChangeNotify m_notify;
    int m_timer = 0;   // dispatcher id of the running connect or link timer
};
