// CQtMessageService: the message service of the programs, a Qt message box. A question given by
// string id takes its text from the resource chain; the caption defaults to the application's
// name; buttons, icon and default button follow the style word.
#pragma once

#include "platform/base/message_service.h"

class QMessageBox;

class CQtMessageService : public IMessageService {
public:
    int Show(const CMessageRequest& request) override;
};

// The box Show would run, set up but not shown (for tests and for callers that add to it).
// The answer of each button is kept in its "answer" property.
QMessageBox* CreateMessageBox(const CMessageRequest& request);
