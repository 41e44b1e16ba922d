/*
 * Loads a string resource, fills its inserts and shows it through the message service, with the id
 * passed along as help context.
 */
#include "app/string_message.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"

int ShowStringMessage(unsigned id, std::initializer_list<CString> inserts, unsigned type) {
    CMessageRequest request;
    request.text = AfxFormatStrings(LoadResString(id), inserts);
    request.stringId = id;
    request.type = type;
    request.helpId = id;
    return ShowMessage(request);
}
