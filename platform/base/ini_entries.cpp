/*
 * Expands one table of entries four times, with the row macros redefined before each pass. The
 * first pass defines the constants, and each later pass builds an array from one kind of row while
 * the other kinds expand to nothing.
 */
#include "platform/base/ini_entries.h"

// The extern declarations in the header must come first; without them a const at namespace scope
// would be local to its source file.
#define INI_ENTRY(name, section, key, def) const _INIENTRY name = {section, key, def};
#define SECTION_ENTRY(name, key, def) const _SECTIONENTRY name = {key, def};
#define SECTION_NAME(name, text) const char* const name = text;
#include "platform/base/ini_entry_table.inc"
#undef INI_ENTRY
#undef SECTION_ENTRY
#undef SECTION_NAME

namespace {

#define INI_ENTRY(name, section, key, def) {#name, &name},
#define SECTION_ENTRY(name, key, def)
#define SECTION_NAME(name, text)
const NamedIniEntry kIniEntries[] = {
#include "platform/base/ini_entry_table.inc"
};
#undef INI_ENTRY
#undef SECTION_ENTRY

// SECTION_NAME is still defined as empty from the pass above.
#define INI_ENTRY(name, section, key, def)
#define SECTION_ENTRY(name, key, def) {#name, &name},
const NamedSectionEntry kSectionEntries[] = {
#include "platform/base/ini_entry_table.inc"
};
#undef SECTION_ENTRY
#undef SECTION_NAME

#define SECTION_ENTRY(name, key, def)
#define SECTION_NAME(name, text) {#name, name},
const NamedSection kSectionNames[] = {
#include "platform/base/ini_entry_table.inc"
};
#undef INI_ENTRY
#undef SECTION_ENTRY
#undef SECTION_NAME

}  // namespace

std::span<const NamedIniEntry> AllIniEntries() { return kIniEntries; }
std::span<const NamedSectionEntry> AllSectionEntries() { return kSectionEntries; }
std::span<const NamedSection> AllSectionNames() { return kSectionNames; }
