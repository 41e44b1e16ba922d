// res_check <bundle.res>: fails (exit 1, one line per fault) when a tool bar disagrees with its
// count or its bitmap, or dialog initial data with its byte counts.
#include "platform/base/res_check.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: res_check <bundle.res>\n");
        return 2;
    }
    CResFile file;
    CString error;
    if (!file.LoadFile(argv[1], &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<CString> problems;
    if (CheckBundleData(file, problems)) return 0;
    for (const CString& p : problems) std::fprintf(stderr, "%s: %s\n", argv[1], p.c_str());
    return 1;
}
