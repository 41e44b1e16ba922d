/*
 * Reads the records that fill a dialog's list and combo boxes, one after another without padding,
 * until a control id of 0. Every failure goes through Fail, which empties the list, so the caller
 * gets all records or none.
 */
#include "platform/base/res_dlg_init.h"

#include <string>

namespace {

bool Fail(std::vector<CDlgInitEntry>& out, CString* error, const std::string& text) {
    out.clear();
    if (error) *error = CString(text);
    return false;
}

}  // namespace

bool ParseDlgInit(ResBytes bytes, std::vector<CDlgInitEntry>& out, CString* error) {
    out.clear();
    CResReader r(bytes);
    for (;;) {
        uint16_t id = r.ReadU16();
        if (r.Failed()) return Fail(out, error, "dialog initial data has no end record");
        if (id == 0) return true;
        CDlgInitEntry e;
        e.controlId = id;
        e.message = r.ReadU16();
        uint32_t length = r.ReadU32();
        const std::string where = "dialog initial data of control " + std::to_string(id) + ": ";
        // This test must come before the text is scanned, as it keeps the scan inside the
        // resource.
        if (r.Failed() || length > r.Left())
            return Fail(out, error, where + "its " + std::to_string(length) + " bytes run past the end of the resource");
        const char* text = reinterpret_cast<const char*>(r.Bytes().data() + r.Pos());
        // For "COM1" with a count of 5 the scan stops at n = 4, and 4 + 1 matches. A count of 0
        // always fails.
        size_t n = 0;
        while (n < length && text[n]) ++n;
        // A wrong byte count shows as a text without its null, or with more after it.
        if (n + 1 != length)
            return Fail(out, error, where + "its byte count " + std::to_string(length) +
                                        " is not the length of its text and its terminating null");
        e.text = CString(std::string(text, n));
        r.Skip(length);
        out.push_back(std::move(e));
    }
}
