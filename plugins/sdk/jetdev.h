/* Printer-driver plug-in interface (interface number 6).
 *
 * The host (the printer device) loads the library, calls jetdevGetVersion and checks the version word
 * (low byte JETDEV_INTERFACE, high byte at least 1) and that all ten exports resolve before it calls
 * anything else. jetdevExit is called only after jetdevInit was called.
 *
 * Success of Init, JobOpen, OutputInit, OutputOneRow and OutputExit is judged by the result (Init: by
 * Info JETDEV_INFO_ERROR); after a failed call the host asks JETDEV_INFO_ERROR, whose out value the host
 * presets to 206. A driver writes 0 there after a call that succeeded and its own code (not one of the
 * host's 2xx device codes) after one that failed.
 *
 * Output: jetdevOutputInit(width, rows) opens a window of `rows` row slots; the host (through the dither
 * library) fills slot (device row modulo rows) of each plane, got from jetdevOutputGetBuffer, and calls
 * jetdevOutputOneRow once per device row in order. After a row is sent the driver may reuse its slot.
 * Row buffers hold one bit per device pixel, the first pixel in the most significant bit; a set bit is a
 * dot. The buffers belong to the driver and stay valid until jetdevOutputExit.
 */
#ifndef CALDERINE_PLUGINS_SDK_JETDEV_H
#define CALDERINE_PLUGINS_SDK_JETDEV_H

#include <stdint.h>

#include "plugins/sdk/plugin_settings.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define JETDEV_EXPORT __attribute__((visibility("default")))
#else
#define JETDEV_EXPORT
#endif

#define JETDEV_INTERFACE 0x06u
#define JETDEV_VERSION 0x0106u

typedef intptr_t JETDEV_HANDLE;
/* Called before every row is sent; 0 asks to stop. */
typedef int32_t (*JETDEV_ROWCALLBACK)(void);

/* Info codes: in and out are pointer-sized; "value" means the number itself is passed as out. */
#define JETDEV_INFO_RESOLUTION 1      /* out double*: dots per inch */
#define JETDEV_INFO_MAXWIDTH 2        /* out int32_t* (preset 0): widest printable width, device pixels */
#define JETDEV_INFO_MAXLENGTH 3       /* out int32_t* (preset 0): longest printable length, 0 = no limit */
#define JETDEV_INFO_CAPABILITIES 5    /* out int32_t*: capability word (JETDEV_CAPS_...) */
#define JETDEV_INFO_ERROR 7           /* out int32_t* (preset 206): code of the last call, 0 = none */
#define JETDEV_INFO_ROWBYTES 20       /* out int32_t*: bytes of one plane of one row */
#define JETDEV_INFO_WINDOWROWS 21     /* out int32_t*: row slots of the window */
#define JETDEV_INFO_PLANES 40         /* out int32_t* (preset 4): planes the driver prints */
#define JETDEV_INFO_PRINTWIDTH 104    /* out value: width of the whole output, device pixels */
#define JETDEV_INFO_PRINTLENGTH 105   /* out value: length of the whole output, device rows */
#define JETDEV_INFO_ROWCALLBACK 107   /* out value: a JETDEV_ROWCALLBACK the driver may call itself */
#define JETDEV_INFO_POLL 109          /* status poll, every 5 s while a job is open; may come while the
                                         driver is inside its own call of the row callback */
#define JETDEV_INFO_MARGINLEFT 110    /* out value: margins in driver pixels */
#define JETDEV_INFO_MARGINTOP 111
#define JETDEV_INFO_MARGINBOTTOM 112
#define JETDEV_INFO_STARTTEXT 113     /* out const char*: names of the start and end texts */
#define JETDEV_INFO_START2TEXT 114
#define JETDEV_INFO_ENDTEXT 115
#define JETDEV_INFO_INKTOTAL 116      /* in: plane colour code; out int32_t* (preset 0): ink used */
#define JETDEV_INFO_HASMEDIASIZE 123  /* out int32_t* (preset 0) */
#define JETDEV_INFO_MEDIAQUERY 124    /* out int32_t* (preset 0) */
#define JETDEV_INFO_MEDIASIZE 125     /* in int32_t* width, out int32_t* length */
#define JETDEV_INFO_SETTINGSSIZE 201  /* out int32_t* (preset 0): size of the private settings block */
#define JETDEV_INFO_GETSETTINGS 202   /* in int32_t* result, out block whose first uint32_t is its size */
#define JETDEV_INFO_SETSETTINGS 203   /* in int32_t* result, out block given back */
#define JETDEV_INFO_EDITSETTINGS 204  /* in parent window, out int32_t* result */
#define JETDEV_INFO_CANCOPY 210       /* out int32_t* (preset 0) */
#define JETDEV_INFO_COPIES 211        /* out value */

/* Output is possible with bit 0 and bit 12 clear and bits 4, 5 and 8 set. */
#define JETDEV_CAPS_REQUIRED 0x0130
#define JETDEV_CAPS_FORBIDDEN 0x1001

/* The environment record belongs to the host and outlives the handle. Returns the driver handle;
 * success is told by JETDEV_INFO_ERROR. */
JETDEV_EXPORT JETDEV_HANDLE jetdevInit(const CldSettings* environment, intptr_t reserved);
JETDEV_EXPORT void jetdevExit(JETDEV_HANDLE handle);
/* Non-zero = job open. third is "" or null. */
JETDEV_EXPORT int32_t jetdevJobOpen(JETDEV_HANDLE handle, const char* name, const char* third);
JETDEV_EXPORT void jetdevJobClose(JETDEV_HANDLE handle);
JETDEV_EXPORT int32_t jetdevInfo(JETDEV_HANDLE handle, int32_t code, intptr_t in, intptr_t out);
JETDEV_EXPORT int32_t jetdevOutputInit(JETDEV_HANDLE handle, int32_t width, int32_t rows);
JETDEV_EXPORT int32_t jetdevOutputExit(JETDEV_HANDLE handle);
JETDEV_EXPORT int32_t jetdevOutputOneRow(JETDEV_HANDLE handle);
/* rowBytes bytes of the plane with that colour code in that slot; null = failure. */
JETDEV_EXPORT uint8_t* jetdevOutputGetBuffer(JETDEV_HANDLE handle, int32_t slot, int32_t colour);
JETDEV_EXPORT uint16_t jetdevGetVersion(void);

#ifdef __cplusplus
}
#endif

#endif
