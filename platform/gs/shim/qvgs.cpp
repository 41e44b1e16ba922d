// libqvgs.so: the interpreter library. Exports the host's eleven entry points (platform/gs/gsdll_api.h)
// over libgs's gsapi interface. The raster devices zelq1 to zelq3 are libgs's display device in
// rectangle-request mode: the library declines the page bitmap, so libgs renders band by band into a
// buffer of ours; each band is written to the KRST file at once, reported as rows (message 8) and
// followed by a poll (message 7) whose nonzero answer cancels the rendering. Only page 1 is written.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <ghostscript/gdevdsp.h>
#include <ghostscript/gserrors.h>
#include <ghostscript/iapi.h>

#include "platform/gs/band_encoder.h"
#include "platform/gs/gsdll_api.h"
#include "platform/gs/krst_writer.h"
#include "platform/gs/shim/startup_ps.h"
#include "platform/gs/shim_args.h"
#include "platform/gs/stdout_filter.h"

// Keeps the entry points visible to the host even when the library is built with hidden symbols by
// default.
#define QVGS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A band buffer holds at most this many bytes (and at least one row).
constexpr size_t kBandBytes = size_t(32) << 20;

// The band comes from aligned_alloc, so it has to be released with free rather than delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Everything one interpreter session shares between the host's calls and libgs's callbacks. Its
// address and that of display are handed to libgs, so the object lives on the heap and must not
// move or be copied while the instance exists.
struct Shim {
    void* instance = nullptr;
    GSDLL_CALLBACK callback = nullptr;
    display_callback display{};
    CShimArgs args;
    std::unique_ptr<CStdoutFilter> output;
    std::vector<CBandEncoder::Rect> erases;
    CBandEncoder encoder;
    CKrstWriter writer;

    int width = 0, height = 0;
    bool rendering = false;
    bool pageWritten = false;
    uint32_t nextRow = 0, bandFirst = 0, bandCount = 0, bandRows = 0;
    int bandRaster = 0;
    std::unique_ptr<BYTE, FreeDeleter> band;

    bool cancelled = false;
    int deviceError = 0;  // a gs error code once the raster could not be written
};

// The single session. gsdll_init creates it, DestroyShim removes it, and Call reaches the host
// through it.
Shim* g_shim = nullptr;

// Without a session or a callback the answer is 0, which FinishBand's poll takes as permission to
// go on.
int Call(int message, const void* str, unsigned long count) {
    if (!g_shim || !g_shim->callback) return 0;
    return g_shim->callback(message, const_cast<char*>(static_cast<const char*>(str)), count);
}

void DeviceMessage(const std::string& text) { Call(GSDLL_EXTRA, text.c_str(), 0); }

// Ends the raster for the whole session: deviceError is not reset, so later rectangle requests
// fail and MapResult reports this code whatever libgs returns.
int FailDevice(Shim& s, int krstError) {
    DeviceMessage(std::string("Raster file ") + s.args.GetOutputFile() + ": " + CKrstWriter::ErrorText(krstError));
    s.writer.Abort();
    s.rendering = false;
    s.deviceError = gs_error_ioerror;
    return gs_error_ioerror;
}

int StdinFn(void*, char* buf, int len) { return Call(GSDLL_STDIN, buf, static_cast<unsigned long>(len)); }

// Serves both standard output and standard error. It always claims the full length, so libgs does
// not see a short write when the filter holds back a request line.
int StdoutFn(void* handle, const char* str, int len) {
    if (len > 0) static_cast<Shim*>(handle)->output->Write(str, size_t(len));
    return len;
}

int DisplayOpen(void*, void* device) { return Call(GSDLL_DEVICE, device, 1), 0; }
int DisplayPreclose(void*, void*) { return 0; }

// A raster still in progress at this point is incomplete, so its temporary file is removed instead
// of being closed into place.
int DisplayClose(void* handle, void* device) {
    Shim& s = *static_cast<Shim*>(handle);
    if (s.rendering) s.writer.Abort();
    s.rendering = false;
    s.band.reset();
    Call(GSDLL_DEVICE, device, 0);
    return 0;
}

int DisplayPresize(void*, void*, int, int, int, unsigned) { return 0; }

int DisplaySize(void* handle, void* device, int width, int height, int, unsigned, unsigned char*) {
    Shim& s = *static_cast<Shim*>(handle);
    s.width = width;
    s.height = height;
    // The message packs both sizes into one number, width in the low 16 bits and height above it:
    // 2480 by 3508 gives 3508 * 65536 + 2480 = 229902768. Larger sizes are clamped in the message
    // only; the raster uses the full values stored above.
    const unsigned long w = unsigned(std::clamp(width, 0, 0xFFFF)), h = unsigned(std::clamp(height, 0, 0xFFFF));
    Call(GSDLL_SIZE, device, w | (h << 16));
    return 0;
}

int DisplaySync(void*, void* device) { return Call(GSDLL_SYNC, device, 0), 0; }
int DisplayPage(void*, void* device, int, int) { return Call(GSDLL_PAGE, device, 0), 0; }
void* DisplayMemalloc(void*, void*, size_t) { return nullptr; }  // forces rectangle-request mode
int DisplayMemfree(void*, void*, void*) { return 0; }

// raster is libgs's suggestion for the band's row stride; rows are at least width pixels long.
int StartPage(Shim& s, int raster) {
    if (s.width <= 0 || s.height <= 0) return FailDevice(s, CKrstWriter::krstBadParameter);
    // Rounds the row up to a multiple of 8 bytes: 2479 RGB pixels take 7437 bytes and get a stride
    // of 7440. The 64-bit arithmetic and the limit below make the later cast to int exact.
    const int64_t rowBytes = (int64_t(s.width) * CShimArgs::BytesPerPixel(s.args.GetMode()) + 7) / 8 * 8;
    if (rowBytes > INT32_MAX / 2) return FailDevice(s, CKrstWriter::krstBadParameter);
    raster = std::max<int>(raster, int(rowBytes));
    const int error = s.writer.Open(s.args.GetOutputFile().c_str(), uint32_t(s.width), uint32_t(s.height),
                                    CShimArgs::BytesPerPixel(s.args.GetMode()));
    if (error != CKrstWriter::krstOk) return FailDevice(s, error);
    s.encoder.Reset(s.args.GetMode(), uint32_t(s.width), uint32_t(s.height));
    // Only rectangles collected by now reach the encoder, so .ZelqErase has to run before libgs
    // asks for the page's first band.
    for (const CBandEncoder::Rect& r : s.erases) s.encoder.AddErase(r.x, r.y, r.w, r.h);
    s.bandRaster = raster;
    // At a stride of 7440 bytes 4510 rows fit into 32 MB, so a page of 10000 rows is rendered in
    // bands of 4510, 4510 and 980. The lower bound of 1 keeps a very wide row possible, and the
    // height check above keeps the clamp's bounds in order.
    s.bandRows = uint32_t(std::clamp<size_t>(kBandBytes / size_t(raster), 1, size_t(s.height)));
    // aligned_alloc expects a size that is a multiple of the alignment, hence the rounding up to
    // 64.
    const size_t bytes = (size_t(raster) * s.bandRows + 63) / 64 * 64;
    s.band.reset(static_cast<BYTE*>(std::aligned_alloc(64, bytes)));
    if (!s.band) return FailDevice(s, CKrstWriter::krstNoMemory);
    s.rendering = true;
    s.nextRow = 0;
    s.bandCount = 0;
    return 0;
}

// Writes the band libgs has just finished, reports it and polls.
int FinishBand(Shim& s) {
    if (s.bandCount == 0) return 0;
    const int error = s.encoder.EncodeBand(s.band.get(), s.bandRaster, s.bandFirst, s.bandCount, s.writer);
    if (error != CKrstWriter::krstOk) return FailDevice(s, error);
    // Marks the band as consumed, so that it cannot be written a second time.
    s.bandCount = 0;
    // The pointer argument carries the page height as a number, not an address. nextRow was
    // already moved past this band when it was handed out, so it is the count of rows finished.
    Call(GSDLL_ROWS, reinterpret_cast<const void*>(uintptr_t(s.height)), s.nextRow);
    if (Call(GSDLL_POLL, nullptr, 0) != 0) {
        s.cancelled = true;
        s.writer.Abort();
        s.rendering = false;
        return gs_error_interrupt;
    }
    return 0;
}

// libgs calls this repeatedly, and each call means that the rectangle given before has been drawn.
// The first call opens the file, every later one writes the previous band, and then the next band
// is described. Returning 0 with an empty rectangle tells libgs that the page is complete, which
// is why the outputs are zeroed before any return.
int DisplayRectangleRequest(void* handle, void*, void** memory, int* ox, int* oy, int* raster,
                            int* planeRaster, int* x, int* y, int* w, int* h) {
    Shim& s = *static_cast<Shim*>(handle);
    *memory = nullptr;
    *ox = *oy = *x = *y = *w = *h = 0;
    *planeRaster = 0;
    // A cancel or a failure stays in force for the rest of the session, so no new raster is
    // started for a later page.
    if (s.cancelled || s.deviceError) return s.cancelled ? gs_error_interrupt : s.deviceError;
    if (s.pageWritten) return 0;  // later pages: nothing to render
    if (!s.rendering) {
        if (const int code = StartPage(s, *raster); code < 0) return code;
    } else if (const int code = FinishBand(s); code < 0) {
        return code;
    }
    // The last band was written just above, so the file can be completed. pageWritten is set
    // before Close, and a failing Close still reports through FailDevice.
    if (s.nextRow >= uint32_t(s.height)) {
        s.rendering = false;
        s.pageWritten = true;
        s.band.reset();
        const int error = s.writer.Close();
        return error == CKrstWriter::krstOk ? 0 : FailDevice(s, error);
    }
    // The position is advanced when the band is handed out, not when it is written; bandFirst and
    // bandCount remember what FinishBand has to encode on the next call.
    s.bandFirst = s.nextRow;
    s.bandCount = std::min<uint32_t>(s.bandRows, uint32_t(s.height) - s.nextRow);
    s.nextRow += s.bandCount;
    *memory = s.band.get();
    *raster = s.bandRaster;
    *oy = *y = int(s.bandFirst);
    *w = s.width;
    *h = int(s.bandCount);
    return 0;
}

// libgs asks here for the display callbacks while it opens the display device. -1 means that the
// request is not ours; the size test makes sure the structure is large enough before it is filled.
int Callout(void*, void* handle, const char* deviceName, int id, int size, void* data) {
    if (!deviceName || strcmp(deviceName, "display") != 0 || id != DISPLAY_CALLOUT_GET_CALLBACK ||
        size < int(sizeof(gs_display_get_callback_t)))
        return -1;
    Shim& s = *static_cast<Shim*>(handle);
    auto* get = static_cast<gs_display_get_callback_t*>(data);
    get->callback = &s.display;
    get->caller_handle = &s;
    return 0;
}

void InitDisplay(display_callback& d) {
    // Members not assigned below stay null. The size and version fields let libgs check that it
    // agrees with us on the structure's layout.
    d = display_callback{};
    d.size = sizeof(display_callback);
    d.version_major = DISPLAY_VERSION_MAJOR;
    d.version_minor = DISPLAY_VERSION_MINOR;
    d.display_open = DisplayOpen;
    d.display_preclose = DisplayPreclose;
    d.display_close = DisplayClose;
    d.display_presize = DisplayPresize;
    d.display_size = DisplaySize;
    d.display_sync = DisplaySync;
    d.display_page = DisplayPage;
    d.display_memalloc = DisplayMemalloc;
    d.display_memfree = DisplayMemfree;
    d.display_rectangle_request = DisplayRectangleRequest;
}

// gsapi_exit may still close the display device and print, which runs our callbacks, so the
// session is deleted and g_shim cleared only after libgs is finished.
void DestroyShim() {
    if (!g_shim) return;
    if (g_shim->instance) {
        gsapi_exit(g_shim->instance);
        gsapi_delete_instance(g_shim->instance);
    }
    g_shim->writer.Abort();
    delete g_shim;
    g_shim = nullptr;
}

// libgs's "more input wanted" is success here; a cancel or a raster failure wins over whatever code
// libgs made of it.
int MapResult(int code) {
    if (!g_shim) return code;
    if (g_shim->cancelled) return gs_error_interrupt;
    if (g_shim->deviceError) return g_shim->deviceError;
    return code == gs_error_NeedInput ? 0 : code;
}

}  // namespace

QVGS_EXPORT int gsdll_revision(const char** product, const char** copyright, long* revision, long* revisionDate) {
    gsapi_revision_t r{};
    // A nonzero answer means that libgs did not accept the structure's size. The host may pass
    // null for any value it does not want.
    if (gsapi_revision(&r, sizeof r) != 0) return -1;
    if (product) *product = r.product;
    if (copyright) *copyright = r.copyright;
    if (revision) *revision = r.revision;
    if (revisionDate) *revisionDate = r.revisiondate;
    return 0;
}

// Starts the only session; a second call before gsdll_exit answers gs_error_Fatal. Any nonzero
// result destroys the session again, so after a failed start the other calls answer gs_error_Fatal
// too and a new gsdll_init is possible.
QVGS_EXPORT int gsdll_init(GSDLL_CALLBACK callback, void*, int argc, char** argv) {
    if (g_shim) return gs_error_Fatal;
    g_shim = new Shim;
    Shim& s = *g_shim;
    s.callback = callback;
    // Has to exist before libgs is started, because StdoutFn uses it without a check.
    s.output = std::make_unique<CStdoutFilter>(
        [](const char* text, size_t length) { Call(GSDLL_STDOUT, text, length); },
        [&s](int x, int y, int w, int h) { s.erases.push_back({x, y, w, h}); });
    InitDisplay(s.display);
    s.args.Rewrite(argc, argv);
    if (s.args.GetMode() != CShimArgs::modeNone && s.args.GetOutputFile().empty()) {
        DeviceMessage("The raster device needs an output file.");
        DestroyShim();
        return gs_error_undefinedfilename;
    }
    std::vector<char*> list;
    // The list only borrows the strings in s.args, so Rewrite must not run again while libgs may
    // still read them. The closing null is left out of the count passed below.
    for (const std::string& arg : s.args.GetArgs()) list.push_back(const_cast<char*>(arg.c_str()));
    list.push_back(nullptr);

    int code = gsapi_new_instance(&s.instance, &s);
    if (code < 0) {
        // A null instance makes DestroyShim skip the libgs calls.
        s.instance = nullptr;
    } else {
        // The encoding, the stdio functions and the callout must all be in place before
        // gsapi_init_with_args, which reads the arguments, may print and may already open the
        // display device.
        gsapi_set_arg_encoding(s.instance, GS_ARG_ENCODING_UTF8);
        gsapi_set_stdio_with_handle(s.instance, StdinFn, StdoutFn, StdoutFn, &s);
        gsapi_register_callout(s.instance, Callout, &s);
        code = gsapi_init_with_args(s.instance, int(list.size()) - 1, list.data());
        if (code >= 0) {
            int exitCode = 0;
            // The size is reduced by 1 to leave out the string's terminating zero.
            code = gsapi_run_string_with_length(s.instance, kShimStartupPs, sizeof kShimStartupPs - 1, 0, &exitCode);
        }
    }
    code = MapResult(code);
    if (code != 0) {
        DestroyShim();
        return code;
    }
    return 0;
}

// Starts a job that gsdll_execute_cont feeds in pieces and gsdll_execute_end finishes.
QVGS_EXPORT int gsdll_execute_begin(void) {
    if (!g_shim) return gs_error_Fatal;
    int exitCode = 0;
    return MapResult(gsapi_run_string_begin(g_shim->instance, 0, &exitCode));
}

QVGS_EXPORT int gsdll_execute_cont(const char* text, int length) {
    if (!g_shim) return gs_error_Fatal;
    // After a cancel or a raster failure no more text goes to libgs; MapResult turns the 0 into
    // the stored error.
    if (g_shim->cancelled || g_shim->deviceError) return MapResult(0);
    if (length < 0 || (!text && length > 0)) return gs_error_rangecheck;
    int exitCode = 0;
    return MapResult(gsapi_run_string_continue(g_shim->instance, text ? text : "", unsigned(length), 0, &exitCode));
}

QVGS_EXPORT int gsdll_execute_end(void) {
    if (!g_shim) return gs_error_Fatal;
    int exitCode = 0;
    return MapResult(gsapi_run_string_end(g_shim->instance, 0, &exitCode));
}

QVGS_EXPORT int gsdll_exit(void) {
    if (!g_shim) return gs_error_Fatal;
    DestroyShim();
    return 0;
}

// The display device never gets a page bitmap here, since DisplayMemalloc declines it, so the
// bitmap entry points have nothing to serve and answer an error.
QVGS_EXPORT int gsdll_lock_device(unsigned char*, int) { return gs_error_unregistered; }
QVGS_EXPORT int gsdll_copy_dib(unsigned char*) { return gs_error_unregistered; }
QVGS_EXPORT int gsdll_copy_palette(unsigned char*) { return gs_error_unregistered; }
QVGS_EXPORT int gsdll_draw(unsigned char*, void*, const void*, const void*) { return gs_error_unregistered; }
QVGS_EXPORT int gsdll_get_bitmap_row(unsigned char*, void*, void*, void*, unsigned) { return gs_error_unregistered; }
