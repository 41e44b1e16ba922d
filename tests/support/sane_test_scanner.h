// SANE's "test" backend as the tests' scanner: a configuration folder whose dll.conf names only that
// backend and whose test.conf sets its options. The library reads SANE_CONFIG_DIR once per process,
// so every object of a test program uses the same folder and rewrites its files.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/measure/sane_source.h"
#include "tests/support/temp_dir.h"

#ifndef SANE_TEST_BACKEND
#define SANE_TEST_BACKEND "/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1"
#endif

class SaneTestScanner {
public:
    // Options of a scan that takes about 7 s: a second's wait after each of its 7 buffers.
    static constexpr const char* kSlowScan =
        "enable-test-options true\nbr_x 80.0\nbr_y 100.0\nread-delay true\nread-delay-duration 1000000\n";

    // options: lines of test.conf after the defaults (a later line wins); without the backend dll.conf
    // names none.
    explicit SaneTestScanner(const std::string& options = "", bool withBackend = true) { Write(options, withBackend); }
    // Afterwards no scanner is configured.
    ~SaneTestScanner() { Write(std::string(), false); }

    // Whether the backend answers here (it comes with the library's backends package).
    static bool Available() {
        SaneTestScanner probe;
        CSaneSession session;
        return session.IsOpen() && !session.Devices().empty();
    }

private:
    static void Write(const std::string& options, bool withBackend) {
        const TempDir& dir = Folder();
        std::ofstream(dir.file("dll.conf")) << (withBackend ? "test\n" : "");
        std::ofstream(dir.file("test.conf"))
            << "number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\ntest-picture \"Color pattern\"\n"
               "br_x 30.0\nbr_y 20.0\n"
            << options;
    }
    static const TempDir& Folder() {
        static const TempDir dir;
        static const bool named = setenv("SANE_CONFIG_DIR", dir.path().c_str(), 1) == 0;
        (void)named;
        // The backend stays loaded when the library lets it go, so that the leak checker can name it.
        static void* const resident = dlopen(SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
        (void)resident;
        return dir;
    }
};
