// The PostScript name of a font file: Type 1 fonts (a PFB text segment, or the plain text of a PFA
// file) and TrueType or OpenType fonts (name id 6 of the "name" table).
#pragma once

#include "platform/base/cstring.h"

// True when a font name was found in the Type 1 font's header comment or its /FontName entry.
bool ReadType1FontName(const char* path, CString& name);
// True when the font's name table holds a non-empty PostScript name that lies inside the table.
bool ReadTrueTypeFontName(const char* path, CString& name);
