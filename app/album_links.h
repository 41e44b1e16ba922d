// The album program's service and the flag its hot links share with the snapshot threads.
#pragma once

#include <atomic>

constexpr const char* kAlbumService = "OrvaMk7";

// Set on the window thread once both hot links run; cleared when they end and before a snapshot thread
// starts the album program; read by those threads.
std::atomic<bool>& AlbumLinksReady();
