// Starting the companion programs (the album program, the colour profiler) as processes of their own:
// from an argument vector, never through a shell, not waited for. A bare name is a program beside this
// one; a relative path is taken from this program's folder too, never from the search path or the
// current folder.
#pragma once

#include "platform/base/cstring.h"

enum class ProgramStart { Started, NotFound, Failed };

// The program file a name from the settings stands for, or "" for an empty name.
CString ResolveProgramPath(const CString& name, const CString& programFolder);
// Starts the program with no arguments.
ProgramStart StartProgram(const CString& name, const CString& programFolder);
