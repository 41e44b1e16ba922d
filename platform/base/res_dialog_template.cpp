/*
 * Decodes a dialog template in one forward pass: the first value decides between the standard and
 * the extended form, then come the header, the optional font and the items. Both forms share one
 * result type, and fields the standard form lacks keep their defaults. The order of the reads is
 * the file format itself, so they cannot be rearranged.
 */
#include "platform/base/res_dialog_template.h"

namespace {

bool Fail(CString* error, const CString& text) {
    if (error) *error = text;
    return false;
}

void ReadItem(CResReader& r, bool extended, CDlgItemTemplate& item) {
    // The two forms store style and extended style in opposite order.
    if (extended) {
        item.helpId = r.ReadU32();
        item.exStyle = r.ReadU32();
        item.style = r.ReadU32();
    } else {
        item.style = r.ReadU32();
        item.exStyle = r.ReadU32();
    }
    item.x = r.ReadI16();
    item.y = r.ReadI16();
    item.cx = r.ReadI16();
    item.cy = r.ReadI16();
    item.id = extended ? r.ReadU32() : r.ReadU16();
    item.windowClass = ReadResIdField(r);
    item.title = ReadResIdField(r);
    uint16_t extra = r.ReadU16();
    // The data is copied only when all of it is there.
    if (extra && r.Left() >= extra) {
        ResBytes data = r.Bytes().subspan(r.Pos(), extra);
        item.creationData.assign(data.begin(), data.end());
    }
    r.Skip(extra);
}

}  // namespace

bool ParseDialogTemplate(ResBytes bytes, CDlgTemplate& out, CString* error) {
    out = CDlgTemplate();
    CResReader r(bytes);
    uint32_t first = r.ReadU32();
    // The extended form starts with version 1 and then 0xFFFF, which reads as 0xFFFF0001; in the
    // standard form the same four bytes are already the style.
    out.extended = (first >> 16) == 0xFFFF;
    if (out.extended) {
        if ((first & 0xFFFF) != 1) return Fail(error, "unknown extended dialog template version");
        out.helpId = r.ReadU32();
        out.exStyle = r.ReadU32();
        out.style = r.ReadU32();
    } else {
        out.style = first;
        out.exStyle = r.ReadU32();
    }
    out.itemCount = r.ReadU16();
    out.x = r.ReadI16();
    out.y = r.ReadI16();
    out.cx = r.ReadI16();
    out.cy = r.ReadI16();
    out.menu = ReadResIdField(r);
    out.windowClass = ReadResIdField(r);
    out.title = r.ReadSz();
    if (out.style & DS_SETFONT) {
        out.hasFont = true;
        out.pointSize = r.ReadU16();
        if (out.extended) {
            out.weight = r.ReadU16();
            out.italic = r.ReadU8();
            out.charset = r.ReadU8();
        }
        out.faceName = r.ReadSz();
    }
    // One test covers all header reads above and comes before the item list is sized from the
    // count.
    if (r.Failed()) return Fail(error, "dialog template header runs past the end of the resource");
    out.items.resize(out.itemCount);
    for (size_t i = 0; i < out.itemCount; ++i) {
        // Items start on a four-byte boundary, but the texts and data before them can end
        // anywhere.
        r.AlignTo4();
        ReadItem(r, out.extended, out.items[i]);
        if (r.Failed()) {
            out.items.clear();
            return Fail(error, FormatString("dialog item %zu runs past the end of the resource", i));
        }
    }
    return true;
}
