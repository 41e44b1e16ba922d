/*
 * Passes busy queries and execute strings from a channel server to the main frame. The constructor
 * registers the topic, but nothing is served until Start.
 */
#include "app/command_channel.h"

#include "app/main_frame.h"
#include "app/qt_io_dispatcher.h"
#include "platform/ipc/channel_server.h"

namespace {

class CSystemTopic : public IChannelTopic {
public:
    explicit CSystemTopic(CMainFrame* frame) : m_frame(frame) {}
    bool IsBusy() override { return m_frame->IsCommandBusy(); }
    int Execute(const std::string& text) override { return m_frame->OnDDEExecute(text.c_str()) ? 1 : 0; }

private:
    CMainFrame* m_frame;
};

}  // namespace

CCommandChannel::CCommandChannel(CMainFrame* frame)
    : m_dispatcher(std::make_unique<CQtIoDispatcher>()), m_topic(std::make_unique<CSystemTopic>(frame)),
      m_server(std::make_unique<CChannelServer>(kService, *m_dispatcher)) {
    m_server->AddTopic(kTopic, m_topic.get());
}

CCommandChannel::~CCommandChannel() {
    // The server goes first because it was given a raw pointer to the topic and a reference to the
    // dispatcher.
    m_server.reset();
    m_topic.reset();
    m_dispatcher.reset();
}

bool CCommandChannel::Start(CString* error) { return m_server->Start(error); }
