/*
 * Parses a menu resource by recursive descent: ParseMenuTemplate reads the version word, skips to
 * the first item and picks the standard or extended reader. Each reader fills one level of the
 * tree, calls itself for a pop-up's children and returns after the item marked MF_END.
 */
#include "platform/base/res_menu.h"

namespace {

// Deep enough for any real menu; a deeper nesting is taken as a malformed resource.
constexpr int kMaxDepth = 16;

bool ReadStandard(CResReader& r, std::vector<CMenuItemTemplate>& items, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        CMenuItemTemplate item;
        uint16_t flags = r.ReadU16();
        item.popup = (flags & MF_POPUP) != 0;
        // MF_END only marks the last item of a level, so it is not kept in the flags.
        item.flags = flags & ~uint32_t(MF_END);
        // A standard pop-up has no id field; reading one would take the start of its text.
        if (!item.popup) item.id = r.ReadU16();
        item.text = r.ReadSz();
        if (r.Failed()) return false;
        // An item with no id, text or flags other than MF_END also counts as a separator.
        item.separator = !item.popup && item.id == 0 && item.text.IsEmpty() && (flags & ~MF_END) == 0;
        if (flags & MF_SEPARATOR) item.separator = true;
        if (item.popup && !ReadStandard(r, item.children, depth + 1)) return false;
        items.push_back(std::move(item));
        if (flags & MF_END) return true;
    }
}

bool ReadExtended(CResReader& r, std::vector<CMenuItemTemplate>& items, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        CMenuItemTemplate item;
        item.flags = r.ReadU32();
        item.state = r.ReadU32();
        item.id = r.ReadU32();
        uint16_t resInfo = r.ReadU16();
        item.text = r.ReadSz();
        // Items start on 4-byte boundaries: 14 fixed bytes and "Cut" with its terminator make 22,
        // so two bytes are skipped.
        r.AlignTo4();
        if (r.Failed()) return false;
        item.popup = (resInfo & 0x01) != 0;
        item.separator = (item.flags & MFT_SEPARATOR) != 0;
        if (item.popup) {
            item.helpId = r.ReadU32();
            if (r.Failed() || !ReadExtended(r, item.children, depth + 1)) return false;
        }
        items.push_back(std::move(item));
        if (resInfo & MF_END) return true;
    }
}

}  // namespace

bool ParseMenuTemplate(ResBytes bytes, CMenuTemplate& out, CString* error) {
    out = CMenuTemplate();
    CResReader r(bytes);
    uint16_t version = r.ReadU16();
    uint16_t offset = r.ReadU16();
    bool ok = false;
    if (!r.Failed() && version == 0) {
        // Nothing after the header is accepted as an empty menu.
        ok = r.Skip(offset) && (r.Left() == 0 || ReadStandard(r, out.items, 0));
    } else if (!r.Failed() && version == 1) {
        out.extended = true;
        // The offset counts from the end of the version word and the offset word.
        ok = offset >= 4 && r.Skip(offset) && (r.Left() == 0 || ReadExtended(r, out.items, 0));
    }
    if (!ok) {
        // Drops the items read before the error.
        out.items.clear();
        if (error) *error = "malformed menu resource";
    }
    return ok;
}
