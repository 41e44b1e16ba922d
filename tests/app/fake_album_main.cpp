// The fake album as a program of its own, for the tests that have it started: it serves in the folder
// CALDERINE_FAKE_ALBUM_FOLDER, appends every request to CALDERINE_FAKE_ALBUM_LOG and ends shortly after
// its first request (or after 20 seconds).
#include "tests/app/fake_album.h"

#include <cstdlib>
#include <fstream>

int main() {
    const char* folder = std::getenv("CALDERINE_FAKE_ALBUM_FOLDER");
    const char* log = std::getenv("CALDERINE_FAKE_ALBUM_LOG");
    if (!folder || !log) return 2;
    FakeAlbum album(folder);
    std::atomic<bool> served{false};
    album.onExecute = [&](const std::string& text) {
        std::ofstream(log, std::ios::app) << text << "\n";
        served = true;
    };
    if (!album.Start()) return 1;
    for (int i = 0; i < 200 && !served; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    album.Stop();
    return 0;
}
