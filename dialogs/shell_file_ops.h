// Copying a file into a folder and deleting one to the trash, with the operator's confirmation unless
// asked for none.
#pragma once

#include "platform/base/win_types.h"

// Copies source to destination; an existing destination is replaced only after our question (or
// without one). The copy appears under its name whole or not at all. TRUE on success.
BOOL ShellCopyFile(const char* source, const char* destination, BOOL withoutConfirmation);
// Moves the file to the trash after our question (or without one). TRUE on success.
BOOL ShellDeleteFile(const char* path, BOOL withoutConfirmation);
