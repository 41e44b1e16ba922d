/* Path plug-in interface (interface number 3), "Outliner.dll" in the plug-in folder.
 *
 * The plug-in reads the cut contours of image files into path objects, maps and joins them, hands them to
 * a cutter context of the cutter plug-in (knifer.h) and draws them for a preview. The host looks up all
 * thirteen exports and calls OUTLINER_GetVersion (low byte OUTLINER_INTERFACE, high byte at least 1); a
 * plug-in with a wrong version or a missing export counts as absent.
 *
 * Coordinates: GetFromFile reads a file's paths in PostScript points with the origin at the lower left
 * and y up, as the file's own bounding box gives them; Transform maps every point of the object.
 *
 * Cutting: before OUTLINER_Cut the host passes the cutter's path sink (KNIFER_INFO_PATHSINK of knifer.h)
 * with OUTLINER_INFO_SETSINK; OUTLINER_Cut then sends every contour of the object as MoveTo, LineTo...,
 * Close calls on that sink with the cutter context as the first argument, in the units the object holds
 * (after the host's transform: points, x down the sheet and y across). Without a sink Cut sends nothing.
 */
#ifndef CALDERINE_PLUGINS_SDK_OUTLINER_H
#define CALDERINE_PLUGINS_SDK_OUTLINER_H

#include <stdint.h>

#include "plugins/sdk/knifer.h"
#include "plugins/sdk/plugin_settings.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define OUTLINER_EXPORT __attribute__((visibility("default")))
#else
#define OUTLINER_EXPORT
#endif

#define OUTLINER_INTERFACE 0x03u
#define OUTLINER_VERSION 0x0103u

typedef intptr_t OUTLINER_PATH;
typedef intptr_t OUTLINER_DC;

/* Extract modes of OUTLINER_Create. */
#define OUTLINER_MODE_PLAIN 1       /* without the PostScript interpreter */
#define OUTLINER_MODE_INTERPRETER 2 /* with it */

/* A point (x, y) maps to (a*x + b*y + tx, c*x + d*y + ty). */
typedef struct OutlinerMatrix {
    double a, b, c, d, tx, ty;
} OutlinerMatrix;

/* Drawing target of a preview context: the host's callbacks in the host's device units. */
typedef struct OutlinerCanvas {
    uint32_t size; /* sizeof(OutlinerCanvas), set by the host */
    void* context;
    void (*moveTo)(void* context, double x, double y);
    void (*lineTo)(void* context, double x, double y);
    void (*closePath)(void* context);
} OutlinerCanvas;

/* GetInfo codes: in is always 0. "get" passes the address of a zero-initialised variable in data, "set"
 * passes the value itself. */
#define OUTLINER_INFO_STATUS 1     /* get int32_t: non-zero = the object is unusable (a read failed) */
#define OUTLINER_INFO_GETPARAM 3   /* get intptr_t: the cutter parameter the object was made for */
#define OUTLINER_INFO_COUNT 4      /* get int32_t: number of contours */
#define OUTLINER_INFO_SETPROGRESS 5 /* set: the host's progress notifier, opaque */
#define OUTLINER_INFO_GETPROGRESS 6 /* get intptr_t */
#define OUTLINER_INFO_SETPARAM 11  /* set intptr_t */
#define OUTLINER_INFO_RESET 12     /* no value: removes every contour and clears the status */
#define OUTLINER_INFO_SETCUTTER 15 /* set KNIFER_CONTEXT */
#define OUTLINER_INFO_GETCUTTER 16 /* get KNIFER_CONTEXT */
#define OUTLINER_INFO_SETSINK 20   /* set const KniferPathSink*: where Cut sends the contours */

OUTLINER_EXPORT uint16_t OUTLINER_GetVersion(void);
OUTLINER_EXPORT int32_t OUTLINER_GetInfo(OUTLINER_PATH path, int32_t code, intptr_t in, intptr_t data);
/* settings: the user settings, may be null. */
OUTLINER_EXPORT OUTLINER_PATH OUTLINER_Create(const CldSettings* settings, int32_t extractMode);
OUTLINER_EXPORT void OUTLINER_Destroy(OUTLINER_PATH path);
/* dscInfo: the host's document information of a PostScript file, opaque; null for a bitmap. */
OUTLINER_EXPORT int32_t OUTLINER_GetFromFile(OUTLINER_PATH path, const char* file, const void* dscInfo);
OUTLINER_EXPORT int32_t OUTLINER_Transform(OUTLINER_PATH path, const OutlinerMatrix* matrix);
OUTLINER_EXPORT void OUTLINER_AppendFrom(OUTLINER_PATH path, OUTLINER_PATH other);
OUTLINER_EXPORT void OUTLINER_Cut(OUTLINER_PATH path, KNIFER_CONTEXT cutter);
OUTLINER_EXPORT void OUTLINER_Dump(OUTLINER_PATH path, const char* file);
OUTLINER_EXPORT void OUTLINER_FlattenFrom(OUTLINER_PATH path, OUTLINER_PATH other, double tolerance, int32_t flags);
OUTLINER_EXPORT void OUTLINER_Draw(OUTLINER_PATH path, OUTLINER_DC dc);
OUTLINER_EXPORT OUTLINER_DC OUTLINER_CreateCutDC(const OutlinerCanvas* canvas);
OUTLINER_EXPORT void OUTLINER_DestroyCutDC(OUTLINER_DC dc);

#ifdef __cplusplus
}
#endif

#endif
