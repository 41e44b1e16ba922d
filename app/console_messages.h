// CConsoleMessageService: the questions of a print from the command line, which runs without a
// window: each is written to standard error and given its default answer, so that nothing waits for
// a user who is not there.
#pragma once

#include "platform/base/message_service.h"

class CConsoleMessageService : public IMessageService {
public:
    int Show(const CMessageRequest& request) override;
};

// The command line asks for a print ("-p job").
bool IsShellPrintCommand(int argc, char** argv);
