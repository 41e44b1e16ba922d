// Dialog templates in the binary form of the resource compiler, standard (DLGTEMPLATE) and extended
// (DLGTEMPLATEEX). Parsing is pure: the result describes the dialog and its items in dialog units.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_id.h"
#include "platform/base/res_reader.h"
#include "resources/common/window_styles.h"

#include <cstdint>
#include <vector>


// Atoms of the predefined control classes.
enum : uint16_t {
    ATOM_BUTTON = 0x80, ATOM_EDIT = 0x81, ATOM_STATIC = 0x82,
    ATOM_LISTBOX = 0x83, ATOM_SCROLLBAR = 0x84, ATOM_COMBOBOX = 0x85,
};

struct CDlgItemTemplate {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;          // 16 bits in the standard form, 32 in the extended one
    CResId windowClass;       // atom (ordinal) or class name
    CResId title;             // text, or an ordinal (an image resource of a static)
    std::vector<uint8_t> creationData;
};

struct CDlgTemplate {
    bool extended = false;
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    uint16_t itemCount = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    CResId menu;
    CResId windowClass;
    CString title;
    bool hasFont = false;     // DS_SETFONT: the fields below are set
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    CString faceName;
    std::vector<CDlgItemTemplate> items;
};

// False with a message when any field runs past the end of the bytes; then nothing of the items
// is to be used.
bool ParseDialogTemplate(ResBytes bytes, CDlgTemplate& out, CString* error = nullptr);
