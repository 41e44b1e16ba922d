/*
 * Holds one process-wide flag, created on first use as false.
 */
#include "app/album_links.h"

std::atomic<bool>& AlbumLinksReady() {
    static std::atomic<bool> ready{false};
    return ready;
}
