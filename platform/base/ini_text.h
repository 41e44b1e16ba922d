// The line format of settings files: how sections, keys and values are escaped so that any text
// survives a round trip, and the case rule for names.
#pragma once

#include <string>
#include <string_view>

namespace ini_text {

std::string EscapeSection(std::string_view name);
std::string EscapeKey(std::string_view key);
std::string EscapeValue(std::string_view value);
// Reverses the escapes; unknown escapes are kept as written, so hand-written Windows paths survive.
std::string Unescape(std::string_view text);

// Section and key names compare without regard to ASCII case; the stored spelling is kept.
bool SameName(std::string_view a, std::string_view b);

}  // namespace ini_text
