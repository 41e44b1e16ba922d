// Reading fields of a media description record text.
#include "platform/media/desc_record.h"

#include <charconv>
#include <string_view>

// Skips index bars, then takes the text up to the next one. In "Glossy|300" field 1 is "300" and
// field 2 gives FALSE; an empty field between two bars still counts as present.
BOOL GetDescRecordField(const char* desc, int index, CString& value) {
    value.Empty();
    if (!desc || index < 0) return FALSE;
    std::string_view text(desc);
    size_t start = 0;
    for (int field = 0; field < index; ++field) {
        size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) return FALSE;
        start = bar + 1;
    }
    size_t end = text.find('|', start);
    value = CString(TrimBlanks(text.substr(start, end == std::string_view::npos ? end : end - start)));
    return TRUE;
}

int GetDescRecordField(const char* desc, int index) {
    CString field;
    if (!GetDescRecordField(desc, index, field) || field.IsEmpty()) return 0;
    const char* first = field.c_str();
    const char* last = first + field.GetLength();
    // from_chars accepts a minus but no plus sign, so the plus is skipped here.
    if (*first == '+') ++first;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // Trailing text voids the number: "300%" gives 0, not 300.
    if (ec != std::errc() || end != last) return 0;
    return value;
}
