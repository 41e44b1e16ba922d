// The language bundle the build compiled for a program (bin/resources/<name>.res), added once to the
// process resource chain so that code under test finds its strings and custom resources.
#pragma once

#include <string>

#include "platform/base/paths.h"
#include "platform/base/res_chain.h"

inline std::string ProgramBundlePath(const char* program) {
    return BuildFileName(BuildFileName(GetExeDir(), "resources"), (std::string(program) + ".res").c_str()).str();
}

// False with the reason when the bundle is missing or damaged.
inline bool AddProgramBundle(const char* program, CString* error = nullptr) {
    static std::string added;
    if (added == program) return true;
    if (!AfxGetResourceChain().AddFile(ProgramBundlePath(program), error)) return false;
    added = program;
    return true;
}
