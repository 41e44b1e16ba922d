#include "platform/base/res_dlg_init.h"

bool ParseDlgInit(ResBytes bytes, std::vector<CDlgInitEntry>& out, CString* error) {
    out.clear();
    CResReader r(bytes);
    for (;;) {
        uint16_t id = r.ReadU16();
        if (r.Failed()) break;
        if (id == 0) return true;
        CDlgInitEntry e;
        e.controlId = id;
        e.message = r.ReadU16();
        uint32_t length = r.ReadU32();
        if (r.Failed() || length > r.Left()) break;
        const char* text = reinterpret_cast<const char*>(r.Bytes().data() + r.Pos());
        size_t n = 0;
        while (n < length && text[n]) ++n;
        e.text = CString(std::string(text, n));
        r.Skip(length);
        out.push_back(std::move(e));
    }
    out.clear();
    if (error) *error = "dialog initial data runs past the end of the resource";
    return false;
}
