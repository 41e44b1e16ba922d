/* Dither plug-in interface (interface number 4).
 *
 * The host loads the library of a dither method, checks the version word (low byte DITHER_INTERFACE,
 * high byte at least 1) and that all ten exports resolve, then calls ditherLibInit(main settings file,
 * the method's parameter text). Per image the host creates one instance over the image's columns:
 *   ditherCreate, ditherSetRange, ditherGetInfo(DITHER_INFO_WIDTH), then per row the host fills every
 *   ink's contone row from ditherGetContoneBuffer and calls ditherRow, and ditherDestroy at the end.
 * Contone samples are 16-bit ink amounts in the density scale: 0 no ink, 4095 full ink (larger values
 * count as full).
 *
 * During ditherRow the library writes its dots straight into the printer driver's row buffers, which it
 * gets through the row buffer callback, asking for device rows in increasing order. A device row is sent
 * to the driver once the library has asked for a row scale * delay device rows further down, so the
 * library may keep writing into the scale * delay rows below the highest row it asked for. Buffers hold
 * one bit per device pixel, the first pixel in the most significant bit (see jetdev.h); an instance
 * writes only the device columns of its own range, which other instances on the same rows share.
 */
#ifndef CALDERINE_PLUGINS_SDK_DITHER_H
#define CALDERINE_PLUGINS_SDK_DITHER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define DITHER_EXPORT __attribute__((visibility("default")))
#else
#define DITHER_EXPORT
#endif

#define DITHER_INTERFACE 0x04u
#define DITHER_VERSION 0x0104u
#define DITHER_FULL_INK 4095

typedef intptr_t DITHER_LIBHANDLE;
typedef intptr_t DITHER_HANDLE;
/* (device, device row, ink index) -> the row buffer of that ink's plane, null on failure. */
typedef uint8_t* (*DITHER_ROWBUFFER)(void* device, int32_t row, int32_t ink);

#define DITHER_LIBINFO_SCALE 1     /* out int32_t*: device pixels per job pixel in each direction */
#define DITHER_LIBINFO_DELAY 2     /* out int32_t*: job rows the library works ahead */
#define DITHER_LIBINFO_LIGHTMMT 6  /* in: logical ink index, out int32_t*: value 0..100 */
#define DITHER_LIBINFO_LIGHTVMT 7  /* in: logical ink index, out int32_t*: value 0..100 */
#define DITHER_INFO_WIDTH 30       /* out int32_t*: columns the instance works on */

/* 0 = failure. */
DITHER_EXPORT DITHER_LIBHANDLE ditherLibInit(const char* iniPath, const char* parameters);
DITHER_EXPORT void ditherLibExit(DITHER_LIBHANDLE lib);
DITHER_EXPORT int32_t ditherLibInfo(DITHER_LIBHANDLE lib, int32_t code, intptr_t in, intptr_t out);
/* 0 = failure. width is in job pixels; the device and the callback stay valid until ditherDestroy. */
DITHER_EXPORT DITHER_HANDLE ditherCreate(DITHER_LIBHANDLE lib, int32_t inks, int32_t width, void* device,
                                         DITHER_ROWBUFFER rowBuffer);
DITHER_EXPORT void ditherDestroy(DITHER_HANDLE dither);
/* First sheet column (job pixels) and width of the instance. */
DITHER_EXPORT void ditherSetRange(DITHER_HANDLE dither, int32_t firstColumn, int32_t width);
/* Dithers the contone rows into job row `row` of the output. */
DITHER_EXPORT void ditherRow(DITHER_HANDLE dither, int32_t row);
DITHER_EXPORT int32_t ditherGetInfo(DITHER_HANDLE dither, int32_t code, intptr_t in, intptr_t out);
/* width samples, owned by the instance. */
DITHER_EXPORT uint16_t* ditherGetContoneBuffer(DITHER_HANDLE dither, int32_t ink);
DITHER_EXPORT uint16_t ditherGetVersion(void);

#ifdef __cplusplus
}
#endif

#endif
