/*
 * Runs a scan through SANE: Scan opens the device, asks for colour, then starts and reads frame
 * after frame into a CScanAssembler, which makes the DIB at the end. Cancel may come from another
 * thread; it works through an atomic flag, which Scan tests between calls, and through the open
 * handle, which both reach under a mutex. The library is initialised by the constructor and must
 * stay so while devices are listed or scanned.
 */
#include "platform/measure/sane_source.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <vector>

#include "platform/base/dib.h"
#include "platform/measure/scan_assembler.h"

namespace {

CString StatusText(SANE_Status status) { return CString(sane_strstatus(status)); }

// Colour mode, when the device lists it among its scan modes.
void PreferColor(SANE_Handle handle) {
    // Option 0 holds the number of options, so the search starts at 1; a null descriptor marks the
    // end.
    for (SANE_Int option = 1;; ++option) {
        const SANE_Option_Descriptor* desc = sane_get_option_descriptor(handle, option);
        if (!desc) return;
        if (!desc->name || std::strcmp(desc->name, SANE_NAME_SCAN_MODE) != 0) continue;
        if (desc->type != SANE_TYPE_STRING || desc->constraint_type != SANE_CONSTRAINT_STRING_LIST ||
            !SANE_OPTION_IS_SETTABLE(desc->cap))
            return;
        for (const SANE_String_Const* mode = desc->constraint.string_list; *mode; ++mode) {
            if (std::strcmp(*mode, SANE_VALUE_SCAN_MODE_COLOR) != 0) continue;
            // The buffer has the full size the option declares, since the backend may use all of
            // it, and at least room for the text and its closing zero.
            std::vector<char> value(size_t(desc->size) > std::strlen(*mode) ? size_t(desc->size) : std::strlen(*mode) + 1, 0);
            std::memcpy(value.data(), *mode, std::strlen(*mode));
            // The result is not checked: colour is a preference, and a refusal leaves the device's
            // own mode.
            sane_control_option(handle, option, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            return;
        }
        return;
    }
}

}  // namespace

CSaneSession::CSaneSession() {
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    m_open = status == SANE_STATUS_GOOD;
    if (!m_open) m_error = StatusText(status);
}

CSaneSession::~CSaneSession() {
    // sane_exit is paired with a successful sane_init only.
    if (m_open) sane_exit();
}

std::vector<ScanDevice> CSaneSession::Devices() {
    std::vector<ScanDevice> devices;
    const SANE_Device** list = nullptr;
    if (!m_open || sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return devices;
    for (; *list; ++list) {
        const SANE_Device* d = *list;
        CString label = FormatString("%s %s (%s)", d->vendor ? d->vendor : "", d->model ? d->model : "",
                                     d->type ? d->type : "");
        devices.push_back({CString(d->name ? d->name : ""), label});
    }
    return devices;
}

void CSaneSession::Cancel() {
    // The flag is set before the handle is looked at, so a Scan that has not yet published its
    // handle still stops at its next test. Nothing clears the flag: a later Scan of this session
    // is cancelled before its first frame.
    m_cancel = true;
    std::lock_guard<std::mutex> lock(m_handleMutex);
    // Called with the mutex held, so that Scan cannot withdraw and close the handle meanwhile.
    if (m_handle) sane_cancel(static_cast<SANE_Handle>(m_handle));
}

int CSaneSession::Scan(const CString& device, CPackedDib& dib, CString& error) {
    if (!m_open) {
        error = m_error;
        return SCAN_FAILED;
    }
    SANE_Handle handle = nullptr;
    SANE_Status status = sane_open(device.c_str(), &handle);
    if (status != SANE_STATUS_GOOD) {
        error = StatusText(status);
        return SCAN_FAILED;
    }
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_handle = handle;
    }
    PreferColor(handle);
    CScanAssembler assembler;
    std::vector<SANE_Byte> buffer(64 * 1024);
    int result = SCAN_DONE;
    // One round per frame: a three-pass scan needs a start for each colour, and last_frame tells
    // which is the final one.
    for (bool last = false; !last && result == SCAN_DONE;) {
        if (m_cancel) {
            result = SCAN_CANCELLED;
            break;
        }
        status = sane_start(handle);
        SANE_Parameters p{};
        // Asked after sane_start, because only then are the parameters exact; before it they are
        // an estimate.
        if (status == SANE_STATUS_GOOD) status = sane_get_parameters(handle, &p);
        if (status != SANE_STATUS_GOOD) {
            result = status == SANE_STATUS_CANCELLED ? SCAN_CANCELLED : SCAN_FAILED;
            error = StatusText(status);
            break;
        }
        last = p.last_frame != 0;
        if (!assembler.BeginFrame({int(p.format), p.bytes_per_line, p.pixels_per_line, p.lines, p.depth})) {
            result = SCAN_FAILED;
            error = FormatString("unsupported picture: format %d, depth %d, %d x %d", int(p.format), p.depth,
                                 p.pixels_per_line, p.lines);
            break;
        }
        for (;;) {
            if (m_cancel) {
                result = SCAN_CANCELLED;
                break;
            }
            SANE_Int got = 0;
            status = sane_read(handle, buffer.data(), SANE_Int(buffer.size()), &got);
            // The normal end of a frame: result stays SCAN_DONE, so EndFrame below checks that the
            // frame is complete.
            if (status == SANE_STATUS_EOF) break;
            if (status != SANE_STATUS_GOOD) {
                result = status == SANE_STATUS_CANCELLED ? SCAN_CANCELLED : SCAN_FAILED;
                error = StatusText(status);
                break;
            }
            if (got < 0 || !assembler.Append(buffer.data(), size_t(got))) {
                result = SCAN_FAILED;
                error = "the scanner sent more data than the picture holds";
                break;
            }
        }
        if (result == SCAN_DONE && !assembler.EndFrame()) {
            result = SCAN_FAILED;
            error = "the scanner sent an incomplete picture";
        }
    }
    if (result == SCAN_DONE && !assembler.Finish(dib)) {
        result = SCAN_FAILED;
        error = "the scanner sent no picture";
    }
    // A cancel can surface as a read error or a short frame, so such a failure is reported as
    // cancelled. A picture already finished stays SCAN_DONE.
    if (m_cancel && result != SCAN_DONE) result = SCAN_CANCELLED;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        // Withdrawn before the close below, so that a late Cancel finds null instead of a closed
        // handle.
        m_handle = nullptr;
    }
    // Needed after a successful scan too: SANE expects it once the last frame has been read.
    sane_cancel(handle);
    sane_close(handle);
    return result;
}
