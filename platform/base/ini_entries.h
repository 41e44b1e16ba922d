// Every named settings entry of the three programs, declared from the one table in
// ini_entry_table.inc. Later components add their entries to that table.
#pragma once

#include <span>

#include "platform/base/ini_entry.h"

#define INI_ENTRY(name, section, key, def) extern const _INIENTRY name;
#define SECTION_ENTRY(name, key, def) extern const _SECTIONENTRY name;
#define SECTION_NAME(name, text) extern const char* const name;
#include "platform/base/ini_entry_table.inc"
#undef INI_ENTRY
#undef SECTION_ENTRY
#undef SECTION_NAME

struct NamedIniEntry {
    const char* name;
    const _INIENTRY* entry;
};
struct NamedSectionEntry {
    const char* name;
    const _SECTIONENTRY* entry;
};
struct NamedSection {
    const char* name;
    const char* section;
};

// The whole table, for checks and for listing the settings.
std::span<const NamedIniEntry> AllIniEntries();
std::span<const NamedSectionEntry> AllSectionEntries();
std::span<const NamedSection> AllSectionNames();
