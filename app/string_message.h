// A message box of one string resource with its "%1", "%2" inserts; its help context is the string id.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/message_service.h"

#include <initializer_list>

int ShowStringMessage(unsigned id, std::initializer_list<CString> inserts = {},
                      unsigned type = MB_OK | MB_ICONEXCLAMATION);
