/* Cutter plug-in interface (interface number 3), "Knifer.dll" in the plug-in folder.
 *
 * The host looks up all ten exports and calls KNIFER_GetVersion (low byte KNIFER_INTERFACE, high byte at
 * least 1); a plug-in with a wrong version or a missing export counts as absent and nothing else is
 * called. A context is made per cutter over a cut environment, which the host keeps valid until
 * KNIFER_Destroy; 0 means the plug-in refused it.
 */
#ifndef CALDERINE_PLUGINS_SDK_KNIFER_H
#define CALDERINE_PLUGINS_SDK_KNIFER_H

#include <stdint.h>

#include "plugins/sdk/plugin_settings.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KNIFER_EXPORT __attribute__((visibility("default")))
#else
#define KNIFER_EXPORT
#endif

#define KNIFER_INTERFACE 0x03u
#define KNIFER_VERSION 0x0103u

typedef intptr_t KNIFER_CONTEXT;

/* GetInfo codes: in is the third argument, data the fourth. */
#define KNIFER_INFO_MARGINLEFT 1     /* data double*: millimetres */
#define KNIFER_INFO_MARGINRIGHT 2
#define KNIFER_INFO_MARGINTOP 3
#define KNIFER_INFO_MARGINBOTTOM 4
#define KNIFER_INFO_MARKFILE 5       /* data const char**: registration-mark image file name, null = none */
#define KNIFER_INFO_MARKCORNERS 6    /* data int32_t*: bit 0 top left, 1 bottom left, 2 top right, 3 bottom right */
#define KNIFER_INFO_MARKMODE 9       /* data int32_t*: 1 side marks, 2 turned corner marks, else corner marks */
#define KNIFER_INFO_SHEETLENGTH 14   /* data const double*: millimetres down the sheet */
#define KNIFER_INFO_SHEETWIDTH 15    /* data const double* */
#define KNIFER_INFO_ABORTPROC 19     /* data: int32_t (*)(void), non-zero = go on */
#define KNIFER_INFO_ABORTBOX 20      /* data: the host's progress box, opaque */
#define KNIFER_INFO_PROGRESS 21      /* data: the host's progress notifier, opaque */
#define KNIFER_INFO_JOBNAME 30       /* data const char* */
#define KNIFER_INFO_EDITSETTINGS 31  /* in: calling dialog, data: name of the selected cut settings */
#define KNIFER_INFO_EDITCOLORS 40    /* in: calling dialog, data: name of the selected cut colour */
#define KNIFER_INFO_SETCOLOR 41      /* data const char*: the chosen cut colour */
#define KNIFER_INFO_CHANGED 43       /* data int32_t*: non-zero when cut paths must be rebuilt */
#define KNIFER_INFO_COLORSCHANGED 44 /* data int32_t*: the last colour editor changed the colours */
#define KNIFER_INFO_PATHSINK 50      /* data const KniferPathSink**: where the path plug-in sends contours */

/* The cutter's entry for contours (outliner.h): calls between StartPass and EndPass cut on the current
 * sheet. Coordinates in points, x down the sheet and y across, from the sheet's used top-left corner. */
typedef struct KniferPathSink {
    uint32_t size; /* sizeof(KniferPathSink) */
    void (*moveTo)(intptr_t context, double x, double y);
    void (*lineTo)(intptr_t context, double x, double y);
    void (*closePath)(intptr_t context);
} KniferPathSink;

KNIFER_EXPORT uint16_t KNIFER_GetVersion(void);
KNIFER_EXPORT int32_t KNIFER_GetInfo(KNIFER_CONTEXT context, int32_t code, intptr_t in, intptr_t data);
KNIFER_EXPORT KNIFER_CONTEXT KNIFER_Create(const CldSettings* cutEnvironment);
KNIFER_EXPORT void KNIFER_Destroy(KNIFER_CONTEXT context);
KNIFER_EXPORT int32_t KNIFER_JobOpen(KNIFER_CONTEXT context);
KNIFER_EXPORT void KNIFER_JobClose(KNIFER_CONTEXT context);
/* Non-zero = go on with this sheet. */
KNIFER_EXPORT int32_t KNIFER_StartJob(KNIFER_CONTEXT context);
KNIFER_EXPORT void KNIFER_EndJob(KNIFER_CONTEXT context);
KNIFER_EXPORT int32_t KNIFER_StartPass(KNIFER_CONTEXT context);
/* 0 = cut the sheet again, non-zero = the sheet is done. */
KNIFER_EXPORT int32_t KNIFER_EndPass(KNIFER_CONTEXT context);

#ifdef __cplusplus
}
#endif

#endif
