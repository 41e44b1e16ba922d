/*
 * Declines every message, leaving it to the caller's normal handling.
 */
#include "platform/measure/twain.h"

#include "platform/ui/win_messages.h"

BOOL CTwain::TwainMessageHook(MSG*) const { return FALSE; }
