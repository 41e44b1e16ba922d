/*
 * Keeps two links to the album service, one for snapshots and one for thumbnails, and passes on
 * the paths of changed pictures. The watcher reports the service coming and going; a connection is
 * made first, then each link asks to be advised, and the answers arrive later through OnAdvise.
 * One timer at a time drives the tries. AlbumLinksReady becomes true only when both links are
 * advised, and false again when the service or a connection ends.
 */
#include "app/snapshot_dde_client.h"

#include "app/album_links.h"
#include "app/orva_app.h"
#include "app/qt_io_dispatcher.h"
#include "app/snapshot.h"
#include "platform/base/runtime_folder.h"
#include "platform/ipc/channel_conv.h"
#include "platform/ipc/service_watcher.h"
#include "platform/ipc/unix_socket.h"

#include <cstdio>

namespace {

CSnapshotDdeClient* g_client = nullptr;

}  // namespace

CSnapshotDdeClient::CSnapshotDdeClient()
    : m_ownDispatcher(std::make_unique<CQtIoDispatcher>()), m_dispatcher(*m_ownDispatcher) {
    g_client = this;
}

CSnapshotDdeClient::CSnapshotDdeClient(IIoDispatcher& dispatcher, std::string folder)
    : m_dispatcher(dispatcher), m_folder(std::move(folder)) {
    g_client = this;
}

CSnapshotDdeClient::~CSnapshotDdeClient() {
    // A client made later may have taken the global pointer, which must then stay.
    if (g_client == this) g_client = nullptr;
    // The timer and the watcher stop first, so that neither starts a new connection while the
    // links are being closed.
    StopTimer();
    if (m_watcher) m_watcher->Stop();
    for (CChannelConv* conv : {m_thumbnails.get(), m_snapshots.get()}) {
        // The links are null when Open was not called or returned early.
        if (!conv || !conv->IsConnected()) continue;
        conv->Unadvise(kItem);
        conv->Close();
    }
    AlbumLinksReady() = false;
    m_watcher.reset();
    m_thumbnails.reset();
    m_snapshots.reset();
    // Goes last, because the watcher and the links were built on this dispatcher.
    m_ownDispatcher.reset();
}

CSnapshotDdeClient* CSnapshotDdeClient::Get() { return g_client; }

int CSnapshotDdeClient::Open() {
    if (m_folder.empty()) {
        CString error;
        m_folder = GetRuntimeFolder(&error).str();
        if (m_folder.empty()) {
            std::fprintf(stderr, "qvui7: no album links: %s\n", error.c_str());
            return 1;
        }
    }
    m_watcher = std::make_unique<CServiceWatcher>(m_dispatcher);
    m_watcher->OnAppeared([this](const std::string& service) {
        if (service == kAlbumService) OnServiceRegistered();
    });
    m_watcher->OnRemoved([this](const std::string& service) {
        if (service == kAlbumService) OnServiceUnregistered();
    });
    CString error;
    // The callbacks are set before the start, so that no appearance is missed. A failure here
    // returns 1, whereas an album that is not running is no error.
    if (!m_watcher->StartIn(m_folder, &error)) {
        std::fprintf(stderr, "qvui7: no album links: %s\n", error.c_str());
        return 1;
    }
    m_snapshots = std::make_unique<CChannelConv>(m_dispatcher);
    m_thumbnails = std::make_unique<CChannelConv>(m_dispatcher);
    const int kinds[] = {SNAPSHOT_KIND_SNAPSHOT, SNAPSHOT_KIND_THUMBNAIL};
    CChannelConv* convs[] = {m_snapshots.get(), m_thumbnails.get()};
    for (int i = 0; i < 2; ++i) {
        // Copied into the callback, because the changed-picture message carries only a path and
        // the link it came by tells the kind.
        const int kind = kinds[i];
        convs[i]->OnData([this, kind](const std::string& item, const std::string& text) { OnChange(kind, item, text); });
        convs[i]->OnAdvise([this](const std::string&, bool advised) { OnAdvise(advised); });
        // The album's end shows first as its connection closing.
        convs[i]->OnClosed([this] { OnServiceUnregistered(); });
    }
    // The answers to the first try arrive later; the timers try again until both links run.
    if (Connect() && !TryLink()) StartTimer(kFirstLinkTimer, kFirstDelayMs);
    return 0;
}

bool CSnapshotDdeClient::IsLinked() const {
    // The null tests let a watcher callback ask this before Open has made the links.
    return m_snapshots && m_thumbnails && m_snapshots->IsAdvised(kItem) && m_thumbnails->IsAdvised(kItem);
}

std::string CSnapshotDdeClient::SocketPath() const { return ipc::SocketPathIn(m_folder, kAlbumService); }

bool CSnapshotDdeClient::Connect() {
    if (m_snapshots->IsConnected() && m_thumbnails->IsConnected()) return true;
    if (!m_snapshots->IsConnected() && !m_snapshots->Connect(SocketPath(), kSnapshotsTopic)) return false;
    if (!m_thumbnails->IsConnected() && !m_thumbnails->Connect(SocketPath(), kThumbnailsTopic)) {
        // Both or neither: a single open connection is closed again, so the next try starts
        // evenly.
        m_snapshots->Close();
        return false;
    }
    return true;
}

bool CSnapshotDdeClient::TryLink() {
    if (IsLinked()) return true;
    if (!Connect()) return false;
    for (CChannelConv* conv : {m_snapshots.get(), m_thumbnails.get()})
        if (!conv->IsAdvised(kItem) && !conv->IsAdvisePending(kItem)) conv->Advise(kItem);
    // False even when the requests have just been sent; only a later call, or OnAdvise, can see
    // the links complete.
    return false;
}

void CSnapshotDdeClient::OnAdvise(bool advised) {
    // Runs for each link's answer; the first one finds the other link still open and does nothing.
    if (!advised || !IsLinked()) return;
    AlbumLinksReady() = true;
    StopTimer();
}

void CSnapshotDdeClient::OnServiceRegistered() {
    if (IsLinked()) return;
    // Connecting waits for the timer instead of happening inside the watcher's callback.
    StartTimer(kConnectTimer, kFirstDelayMs);
}

void CSnapshotDdeClient::OnServiceUnregistered() {
    StopTimer();
    AlbumLinksReady() = false;
    for (CChannelConv* conv : {m_thumbnails.get(), m_snapshots.get()}) {
        if (!conv->IsConnected()) continue;
        conv->Unadvise(kItem);
        conv->Close();
    }
}

void CSnapshotDdeClient::OnConnectTimer() {
    if (Connect()) StartTimer(kFirstLinkTimer, kFirstDelayMs);
}

void CSnapshotDdeClient::OnLinkTimer(int id) {
    if (TryLink()) return;
    // The timer's id counts the tries. After the last id no timer is started, and the next try
    // waits until the service is registered again.
    if (id + 1 < kLinkTimerEnd) StartTimer(id + 1, kRetryDelayMs);
}

void CSnapshotDdeClient::StartTimer(int id, int ms) {
    StopTimer();
    m_timer = m_dispatcher.StartTimer(ms, [this, id] {
        // Cleared before the handler runs: the handler may start the next timer, whose id must not
        // be wiped or mixed up with the spent one.
        m_timer = 0;
        if (id == kConnectTimer)
            OnConnectTimer();
        else
            OnLinkTimer(id);
    });
}

void CSnapshotDdeClient::StopTimer() {
    if (m_timer) m_dispatcher.StopTimer(m_timer);
    m_timer = 0;
}

void CSnapshotDdeClient::OnChange(int kind, const std::string& item, const std::string& text) {
    // The text is taken as a path only for the item that was advised.
    if (item != kItem) return;
    const CString path(text);
    if (m_notify)
        m_notify(path, kind);
    else
        COrvaApp::OnSnapshotChanged(path, kind);
}
