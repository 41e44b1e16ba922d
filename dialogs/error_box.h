// CErrorBox: the message box an error code turns into, as data: a string id with its inserts or a fixed
// text, the style word and the help context. The report functions build one and show it.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/message_service.h"

#include <vector>

struct CErrorBox {
    bool show = true;
    unsigned textId = 0;          // 0: fixedText is the whole message
    std::vector<CString> inserts;  // "%1", "%2" of the string
    CString lead;                 // a line shown before the string (a file name, a text)
    CString fixedText;
    bool ask = false;             // a blank line and the stop question follow; Yes and No
    unsigned type = MB_OK | MB_ICONEXCLAMATION;
    unsigned helpId = 0;

    // The text as shown, with strings from the process resource chain.
    CString Text() const;
    CMessageRequest Request() const;
};

// Shows the box; IDOK for a box that is not shown.
int ShowErrorBox(const CErrorBox& box);

// A box with string id and inserts whose help context is the id itself.
CErrorBox StringBox(unsigned id, std::vector<CString> inserts = {}, unsigned type = MB_OK | MB_ICONEXCLAMATION);
// A box with a fixed text and help context 0.
CErrorBox FixedBox(const CString& text, unsigned type = MB_OK | MB_ICONEXCLAMATION);
