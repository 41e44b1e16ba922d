// Number, date and time texts of CMfxString, independent of the process locale.
#include "platform/base/mfx_string.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Compared directly because isdigit and isspace may follow the process locale and are undefined
// for negative char values.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// One number token in the accepted grammar, rewritten for from_chars: no "+" sign, "." as the point.
bool NormaliseNumber(std::string_view token, std::string& out) {
    // For example, "+1,5E+3" becomes "1.5e+3": from_chars refuses a leading "+" but takes one in
    // the exponent.
    out.clear();
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        if (token[i] == '-') out += '-';
        ++i;
    }
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "-" and "."
    // fail.
    size_t digits = 0;
    while (i < token.size() && IsDigit(token[i])) out += token[i++], ++digits;
    if (i < token.size() && (token[i] == '.' || token[i] == ',')) {
        out += '.';
        ++i;
        while (i < token.size() && IsDigit(token[i])) out += token[i++], ++digits;
    }
    if (digits == 0) return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) out += token[i++];
        size_t expDigits = 0;
        while (i < token.size() && IsDigit(token[i])) out += token[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    // Anything left over rejects the token: "12abc" stops at "a", and "1,234.5" stops at its
    // second point, so grouped digits are not accepted.
    return i == token.size();
}

bool ParseNumber(std::string_view token, double& value) {
    std::string normal;
    if (!NormaliseNumber(token, normal)) return false;
    const char* end = normal.data() + normal.size();
    auto [ptr, ec] = std::from_chars(normal.data(), end, value);
    // A well-formed token can still fail here, as "1e999" does because it is out of range for a
    // double.
    return ec == std::errc() && ptr == end;
}

// localtime_r fills the caller's structure, where localtime would share one buffer between
// threads.
bool LocalTime(std::time_t time, std::tm& out) { return localtime_r(&time, &out) != nullptr; }

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

}  // namespace

CString CMfxString::Print(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 20);
    // With a sign, the point and at most 20 decimals the longest text is 331 characters, so the
    // clamp above is what keeps this buffer large enough.
    char buffer[400];  // the largest double has 309 integer digits
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return CString();
    std::string text(buffer, ptr);
    // The sign goes only when nothing but zeros and the point follow it: -0.004 with two decimals
    // rounds to "-0.00" and becomes "0.00", while "-0.01" keeps its minus.
    if (text.size() > 1 && text[0] == '-' &&
        text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return CString(std::move(text));
}

CString CMfxString::PrintInteger(std::int64_t value) {
    // Both 64-bit extremes take 20 characters, the signed one including its minus.
    char buffer[24];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? CString(std::string(buffer, ptr)) : CString();
}

CString CMfxString::PrintUnsigned(std::uint64_t value) {
    char buffer[24];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? CString(std::string(buffer, ptr)) : CString();
}

int CMfxString::Scan(const char* text, double* values, int maxCount) {
    if (!text) return 0;
    std::string_view rest(text);
    // Numbers are gathered here first, so that a bad token late in the text leaves the caller's
    // array untouched: "1 2 x" returns 0 and stores nothing.
    std::vector<double> found;
    while (true) {
        size_t start = 0;
        while (start < rest.size() && IsBlank(rest[start])) ++start;
        if (start == rest.size()) break;
        size_t end = start;
        while (end < rest.size() && !IsBlank(rest[end])) ++end;
        double value = 0;
        if (!ParseNumber(rest.substr(start, end - start), value)) return 0;
        found.push_back(value);
        rest.remove_prefix(end);
    }
    int count = int(found.size());
    // The count may exceed what was stored: "1 2 3" with maxCount 2 stores 1 and 2 but returns 3.
    // With null values the text is only checked and counted.
    for (int i = 0; values && i < count && i < maxCount; ++i) values[i] = found[size_t(i)];
    return count;
}

CString CMfxString::PrintDate(std::time_t time, int format) {
    std::tm tm{};
    if (!LocalTime(time, tm)) return CString();
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024-03; the month table
    // below takes tm_mon as it is.
    if (format == 0) return FormatString("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return FormatString("%d %s %d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900);
}

CString CMfxString::PrintTime(std::time_t time, int format) {
    std::tm tm{};
    if (!LocalTime(time, tm)) return CString();
    if (format == 0) return FormatString("%02d:%02d", tm.tm_hour, tm.tm_min);
    return FormatString("%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

CString CMfxString::PrintTimeSpan(std::int64_t seconds, int format) {
    const char* sign = seconds < 0 ? "-" : "";
    // Magnitude without overflow for the most negative value.
    std::uint64_t total = seconds < 0 ? std::uint64_t(0) - std::uint64_t(seconds) : std::uint64_t(seconds);
    // Hours are not folded into days. 3725 seconds give h = 1, m = 62 % 60 = 2 and s = 5, printed
    // as "1:02:05".
    unsigned long long h = total / 3600;
    unsigned m = unsigned(total / 60 % 60), s = unsigned(total % 60);
    if (format == 0) return FormatString("%s%llu:%02u:%02u", sign, h, m, s);
    // The long form drops leading units that are zero, and its first unit has no padding: 125
    // gives "2 min 05 s", -7 gives "-7 s".
    if (h > 0) return FormatString("%s%llu h %02u min %02u s", sign, h, m, s);
    if (m > 0) return FormatString("%s%u min %02u s", sign, m, s);
    return FormatString("%s%u s", sign, s);
}
