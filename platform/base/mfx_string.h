// CMfxString: the string of the common library, with the number, date and time texts that dialogs, logs
// and progress boxes show. Numbers are printed and read in the "C" locale whatever the process locale is;
// the forms are described in docs/decisions.md.
#pragma once

#include "platform/base/cstring.h"

#include <concepts>
#include <cstdint>
#include <ctime>

class CMfxString : public CString {
public:
    using CString::CString;
    CMfxString() = default;
    CMfxString(const CString& text) : CString(text) {}

    // A value with exactly `decimals` digits after the point (0 to 20), no grouping; "-0.00" prints as "0.00".
    static CString Print(double value, int decimals);
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    static CString Print(I value) {
        if constexpr (std::signed_integral<I>)
            return PrintInteger(std::int64_t(value));
        else
            return PrintUnsigned(std::uint64_t(value));
    }

    // Reads the numbers of a text: blank-separated, each with an optional sign, a decimal point ("." or ","),
    // and an optional exponent. Returns how many numbers the text holds, or 0 when anything else stands in
    // it (an empty text, a word, "12abc", a value out of range). Up to maxCount values are stored.
    static int Scan(const char* text, double* values, int maxCount);
    // The first number of the text into value; the same count as above. Value is unchanged unless the
    // text is all numbers.
    static int Scan(const char* text, double& value) { return Scan(text, &value, 1); }

    // Local date and time of a time stamp. Format 0 is the short form, any other the long form:
    //   PrintDate: "2024-03-05" / "5 March 2024";  PrintTime: "14:07" / "14:07:09".
    // An invalid time gives an empty text.
    static CString PrintDate(std::time_t time, int format = 0);
    static CString PrintTime(std::time_t time, int format = 0);
    // A duration in seconds: format 0 "1:02:03" (hours:minutes:seconds), otherwise "1 h 02 min 03 s",
    // "2 min 05 s" or "7 s". Negative spans get a leading "-".
    static CString PrintTimeSpan(std::int64_t seconds, int format = 0);

private:
    static CString PrintInteger(std::int64_t value);
    static CString PrintUnsigned(std::uint64_t value);
};
