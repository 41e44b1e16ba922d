// Menu resources, standard (MENU) and extended (MENUEX), parsed into a tree of items.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_reader.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_CHECKED = 0x0008, MF_POPUP = 0x0010,
    MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_END = 0x0080,
    MF_SEPARATOR = 0x0800, MF_HELP = 0x4000,
    MFT_SEPARATOR = 0x0800, MFS_GRAYED = 0x0003, MFS_CHECKED = 0x0008, MFS_DEFAULT = 0x1000,
};

struct CMenuItemTemplate {
    uint32_t id = 0;
    uint32_t flags = 0;       // standard form: the MF_ bits; extended form: the MFT_ type
    uint32_t state = 0;       // extended form only: the MFS_ bits
    uint32_t helpId = 0;      // extended pop-ups only
    CString text;             // "&" marks the mnemonic, "\t" precedes the accelerator text
    bool popup = false;
    bool separator = false;
    std::vector<CMenuItemTemplate> children;

    bool IsGrayed() const { return (flags & MF_GRAYED) || (state & MFS_GRAYED); }
    bool IsChecked() const { return (flags & MF_CHECKED) || (state & MFS_CHECKED); }
};

struct CMenuTemplate {
    bool extended = false;
    std::vector<CMenuItemTemplate> items;  // the menu bar (or the pop-ups of a context menu)
};

bool ParseMenuTemplate(ResBytes bytes, CMenuTemplate& out, CString* error = nullptr);
