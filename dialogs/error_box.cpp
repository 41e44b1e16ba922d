/*
 * Turns a box described as data into a message request and shows it. Text puts the wording
 * together, Request adds style and help context, and ShowErrorBox hands the result to the message
 * service.
 */
#include "dialogs/error_box.h"

#include "dialogs/error_ids.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"


CString CErrorBox::Text() const {
    CString text = fixedText;
    // A string id takes the place of fixedText.
    if (textId != 0) {
        const CString format = LoadResString(textId);
        if (inserts.empty()) text = format;
        else if (inserts.size() == 1) text = AfxFormatStrings(format, {inserts[0]});
        else text = AfxFormatStrings(format, {inserts[0], inserts[1]});
    }
    // The lead goes in front and the question last: lead "a" and text "b" give "a", "b", a blank
    // line, then the question.
    if (!lead.IsEmpty()) text = lead + "\n" + text;
    if (ask) text += "\n\n" + LoadResString(IDS_STOP_PRINTING);
    return text;
}

CMessageRequest CErrorBox::Request() const {
    CMessageRequest request;
    request.text = Text();
    request.type = type;
    request.helpId = helpId;
    return request;
}

int ShowErrorBox(const CErrorBox& box) {
    if (!box.show) return IDOK;
    return ShowMessage(box.Request());
}

CErrorBox StringBox(unsigned id, std::vector<CString> inserts, unsigned type) {
    CErrorBox box;
    box.textId = id;
    box.inserts = std::move(inserts);
    box.type = type;
    box.helpId = id;
    return box;
}

CErrorBox FixedBox(const CString& text, unsigned type) {
    CErrorBox box;
    box.fixedText = text;
    box.type = type;
    return box;
}
