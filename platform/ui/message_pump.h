// Letting the window thread's waiting messages through while work on that thread waits (for an
// instrument, a settle time): the windows stay live and their Cancel buttons work.
#pragma once

// Handles the messages waiting now; nothing off the window thread.
void AfxPumpWaitingMessages();
// Handles messages as they come for the given time.
void AfxPumpMessagesFor(int milliseconds);
