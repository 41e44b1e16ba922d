/*
 * Answers message requests on standard error without waiting, and recognises a print command line.
 */
#include "app/console_messages.h"

#include "platform/base/res_chain.h"

#include <cstdio>
#include <cstring>

int CConsoleMessageService::Show(const CMessageRequest& request) {
    CString text = request.text;
    // The string resource is loaded only when the request brings no text of its own.
    if (text.IsEmpty() && request.stringId) AfxLoadString(request.stringId, text);
    const int answer = request.DefaultAnswer();
    std::fprintf(stderr, "qvui7: %s\n", text.IsEmpty() ? request.Describe().c_str() : text.c_str());
    return answer;
}

bool IsShellPrintCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-p") == 0) return true;
    return false;
}
