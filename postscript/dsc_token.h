// Readers that cut DSC comment values into tokens and fill lists from them, and the C-locale
// number readers every DSC parser uses. Readers take a zero-terminated text and never write to it.
#pragma once

class CDscListIndex;

#include <cstdint>

#include "platform/base/cstring.h"
#include "postscript/dsc_resource.h"

// The white space of the C locale.
inline bool IsDscSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
const char* SkipDscSpace(const char* text);

// Number readers: skip white space, read one decimal number and answer the position behind it,
// or null when none could be read. Out-of-range and non-finite values count as unreadable.
const char* ScanFloat(const char* text, float& value);
const char* ScanDouble(const char* text, double& value);
const char* ScanInt(const char* text, int32_t& value);
const char* ScanInt64(const char* text, int64_t& value);
// Digits only, no sign.
const char* ScanUInt32(const char* text, uint32_t& value);

// One token: a parenthesised string (nesting and backslash escapes kept as they stand, trailing
// white space dropped) or a run of non-white characters. Returns the position behind it.
const char* ReadPsToken(const char* text, CString& token);
// A parenthesised value (further strings joined by separator when one is given), or the rest of
// the line without trailing white space.
CString ReadDscValue(const char* text, const char* separator = nullptr);

// Items not yet in the list are appended; index (one for the whole scan) keeps that check constant.
void ReadStringList(CDscStringList& list, const char* text, CDscListIndex* index = nullptr);
void ReadResourceList(CDscResourceList& list, const char* text, CDscListIndex* index = nullptr);
void ReadMediaList(CDscMediaList& list, const char* text);
void ReadFeature(CDscFeatureMap& map, const char* text);

// Leading white space skipped, then the word compared without regard to case.
bool IsAtend(const char* text);
bool IsPortrait(const char* text);
bool IsLandscape(const char* text);
