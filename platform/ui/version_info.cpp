/*
 * Answers version queries by a linear search of one process-wide table; only its address is kept,
 * so the table must outlive the queries.
 */
#include "platform/ui/version_info.h"

#include <cstring>

namespace {
const CVersionTable* g_table = nullptr;
}

void AfxSetVersionTable(const CVersionTable* table) { g_table = table; }
const CVersionTable* AfxGetVersionTable() { return g_table; }

BOOL AfxQueryVersionValue(const char* path, CString& value, DWORD* error) {
    auto fail = [error](DWORD code) {
        if (error) *error = code;
        return FALSE;
    };
    if (!g_table) return fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
    const size_t prefix = std::strlen(kVersionStringPrefix);
    if (!path || std::strncmp(path, kVersionStringPrefix, prefix) != 0) return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    // A path that is the prefix alone looks up an empty name.
    const CString name = path + prefix;
    for (const auto& [key, text] : *g_table) {
        if (key == name) {
            // The first pair of that name wins; a failed query leaves value untouched.
            value = text;
            if (error) *error = 0;
            return TRUE;
        }
    }
    return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
}
