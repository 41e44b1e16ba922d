/*
 * Collects accelerator entries up to and including the one with the end bit; bytes after it are
 * ignored, and a table without it yields no entries.
 */
#include "platform/base/res_accelerator.h"

bool ParseAcceleratorTable(ResBytes bytes, std::vector<CAccelEntry>& out, CString* error) {
    out.clear();
    CResReader r(bytes);
    while (r.Left() > 0) {
        CAccelEntry e;
        uint16_t flags = r.ReadU16();
        e.key = r.ReadU16();
        e.command = r.ReadU16();
        r.ReadU16();
        if (r.Failed()) break;
        // Drops the end bit: 0x83 is stored as 0x03.
        e.flags = flags & 0x7F;
        out.push_back(e);
        if (flags & 0x80) return true;
    }
    out.clear();
    if (error) *error = "accelerator table without its last entry";
    return false;
}
