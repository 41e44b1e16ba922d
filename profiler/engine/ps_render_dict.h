// WritePsRenderDict: the colour-to-device table of a CMYK printer profile (the B2A tag of its
// rendering intent) as a PostScript colour rendering dictionary: the Lab input tables as arrays, the
// colour table as a render table whose transfer procedures undo the table's 16..239 ink encoding.
#pragma once

#include <string>

class CIccProfileGen;

// The dictionary's text; empty when the profile has no four-ink B2A tag for its intent. missingText
// is set when a text resource was not found (its block is left empty).
std::string PsRenderDictText(const CIccProfileGen& profile, bool* missingText);
// Writes the text to path (LF line ends, replaced atomically). 0 without a B2A tag (no file is made),
// when the file cannot be written, or when a text resource is missing (the file is written).
int WritePsRenderDict(const CIccProfileGen& profile, const char* path);
