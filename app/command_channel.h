// CCommandChannel: the layout program's service "QvUi7" with the topic "System": other programs of the
// same user send execute strings, which the main frame answers at once (ack, or busy while the operator
// cannot act) and then runs, sending their result.
#pragma once

#include "platform/base/cstring.h"

#include <memory>

class CChannelServer;
class CMainFrame;
class CQtIoDispatcher;
class IChannelTopic;

class CCommandChannel {
public:
    static constexpr const char* kService = "QvUi7";
    static constexpr const char* kTopic = "System";

    explicit CCommandChannel(CMainFrame* frame);
    ~CCommandChannel();
    CCommandChannel(const CCommandChannel&) = delete;
    CCommandChannel& operator=(const CCommandChannel&) = delete;

    // Listens in the runtime folder; FALSE with the reason when it cannot.
    bool Start(CString* error = nullptr);

private:
    std::unique_ptr<CQtIoDispatcher> m_dispatcher;
    std::unique_ptr<IChannelTopic> m_topic;
    std::unique_ptr<CChannelServer> m_server;
};
