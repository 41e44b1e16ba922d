// Initial data of a dialog (resource type 240, same name as the dialog): strings that fill list
// and combo boxes, as records of control id, message, byte count and bytes, ended by a zero id.
// Each record's bytes are one text with its terminating null; a count that disagrees fails the
// whole resource with a message naming the control.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_reader.h"

#include <cstdint>
#include <vector>

enum : uint16_t {
    DLGINIT_LB_ADDSTRING = 0x0401,  // the 16-bit message numbers the compiler writes
    DLGINIT_CB_ADDSTRING = 0x0403,
    DLGINIT_CBEX_ADDSTRING = 0x1234,
};

struct CDlgInitEntry {
    uint16_t controlId = 0;
    uint16_t message = 0;
    CString text;  // the bytes up to their first null
};

bool ParseDlgInit(ResBytes bytes, std::vector<CDlgInitEntry>& out, CString* error = nullptr);
