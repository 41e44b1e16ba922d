/*
 * Expands numbered inserts in one pass from left to right into a separate string, so an insert
 * that itself contains "%1" is not expanded again. The AfxFormatString functions only load the
 * format by id and hand it on.
 */
#include "platform/base/res_format.h"

#include "platform/base/res_chain.h"

#include <vector>

CString AfxFormatStrings(const CString& format, std::initializer_list<CString> inserts) {
    std::vector<CString> args(inserts);
    const std::string& in = format.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
            size_t n = size_t(in[i + 1] - '1');
            // With two inserts "%3" gives n = 2, so nothing is added, yet both characters are
            // still skipped.
            if (n < args.size()) out += args[n].str();
            ++i;
        } else {
            out += in[i];
        }
    }
    return CString(std::move(out));
}

void AfxFormatString1(CString& out, unsigned id, const char* insert1) {
    out = AfxFormatStrings(LoadResString(id), {CString(insert1)});
}

void AfxFormatString2(CString& out, unsigned id, const char* insert1, const char* insert2) {
    out = AfxFormatStrings(LoadResString(id), {CString(insert1), CString(insert2)});
}
