// Named settings entries: an `_INIENTRY` is one key of a program or user section with its default;
// a `_SECTIONENTRY` is one key inside an environment's own section. Defaults are text; integer
// entries hold their default in decimal.
#pragma once

struct _INIENTRY {
    const char* section;
    const char* key;
    const char* defaultValue;
};

struct _SECTIONENTRY {
    const char* key;
    const char* defaultValue;
};

typedef _INIENTRY INIENTRY;
typedef _SECTIONENTRY SECTIONENTRY;

// The key of the index-th member of a numbered family: the entry's key followed by the index in
// decimal ("RecentImage" and 3 give "RecentImage3").
#include <string>
std::string IndexedKey(const char* key, int index);
