// Media description records in their text form: the fields of one print medium joined by "|", as they
// stand in the description of a printer profile made for that medium (docs/formats/media.md).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// Field numbers of a record.
enum : int {
    DESC_FIELD_NAME = 0,       // the medium's name
    DESC_FIELD_INK_LIMIT = 1,  // total ink limit in percent, 0 for none
};

// The field at index of the record text, without the blanks around it. FALSE (value emptied) when the
// record has fewer fields.
BOOL GetDescRecordField(const char* desc, int index, CString& value);
// The field at index read as a whole decimal number; 0 when the field is absent, empty or not a number
// that fits 32 bits.
int GetDescRecordField(const char* desc, int index);
