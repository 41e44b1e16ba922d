// The interpreter library's C interface: the eleven entry points the host binds by name, the callback
// through which the library reports, and the callback messages. The library is libqvgs.so in the
// plug-in folder (platform/gs/shim), which implements these entry points over libgs.
#pragma once

#include <cstdint>

extern "C" {

// Callback messages.
enum : int {
    GSDLL_STDIN = 1,    // str: buffer to fill, count: its size; answer: bytes given, 0 = end of input
    GSDLL_STDOUT = 2,   // str: text (stdout and stderr), count: its length; answer: bytes taken
    GSDLL_DEVICE = 3,   // str: the device, count: 1 opened, 0 closed
    GSDLL_SYNC = 4,     // str: the device
    GSDLL_PAGE = 5,     // str: the device
    GSDLL_SIZE = 6,     // str: the device, count: width | height << 16 (each saturated at 0xFFFF)
    GSDLL_POLL = 7,     // answer: nonzero cancels the run
    GSDLL_ROWS = 8,     // count: rows done, str: the total rows as an integer value (not a text)
    GSDLL_EXTRA = 9999  // str: a zero-terminated message of the raster device
};

// The library calls it back only during its own entry points, on the caller's thread.
typedef int (*GSDLL_CALLBACK)(int message, char* str, unsigned long count);

// Nulls are allowed for every argument; the strings are the library's own.
typedef int (*PFN_gsdll_revision)(const char** product, const char** copyright, long* revision,
                                  long* revisionDate);
// window is opaque to the library. argv[0] is a program name; argv[argc] is null.
typedef int (*PFN_gsdll_init)(GSDLL_CALLBACK callback, void* window, int argc, char** argv);
typedef int (*PFN_gsdll_execute_begin)(void);
// 0 when the text was taken, -6 when the run was cancelled, another negative code on an error.
typedef int (*PFN_gsdll_execute_cont)(const char* text, int length);
typedef int (*PFN_gsdll_execute_end)(void);
typedef int (*PFN_gsdll_exit)(void);
// Present for the binding; the library answers an error.
typedef int (*PFN_gsdll_lock_device)(unsigned char* device, int flag);
typedef int (*PFN_gsdll_copy_dib)(unsigned char* device);
typedef int (*PFN_gsdll_copy_palette)(unsigned char* device);
typedef int (*PFN_gsdll_draw)(unsigned char* device, void* context, const void* dest, const void* src);
typedef int (*PFN_gsdll_get_bitmap_row)(unsigned char* device, void* header, void* palette,
                                        void* bits, unsigned row);

}  // extern "C"

// The entry-point names in binding order.
inline constexpr const char* kGsDllEntryNames[11] = {
    "gsdll_revision",     "gsdll_init",        "gsdll_execute_begin", "gsdll_execute_cont",
    "gsdll_execute_end",  "gsdll_exit",        "gsdll_lock_device",   "gsdll_copy_dib",
    "gsdll_copy_palette", "gsdll_draw",        "gsdll_get_bitmap_row"};
