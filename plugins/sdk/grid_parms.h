/* Options block of the colour-grid importer (RdCgr) for drawing one part of a built-in chart.
 *
 * The host hands this block as ImpSource.parms with an empty file name and no data. The chart is a
 * chart description text ("CGR1", docs/formats/chart.md) that the host owns and keeps alive for as
 * long as any copy of the block may be opened; the plug-in reads exactly chartSize bytes of it.
 * A block without a chart (chartData null) makes RdCgr read its source as a colour book page instead.
 * Blocks read back from files never carry a chart: the host clears the pointer when it loads one.
 */
#ifndef CALDERINE_PLUGINS_SDK_GRID_PARMS_H
#define CALDERINE_PLUGINS_SDK_GRID_PARMS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Chart bitmaps are drawn at this resolution, pixels per inch (the catalogue's resource 24501). */
#define CGR_GRID_DPI 100u

/* Layout modes: 0 the chart's rows as they are; 3 the rows as they are, narrow patches for a strip
 * reader; 2 two chart rows side by side in each printed row. */
#define CGR_LAYOUT_PLAIN 0
#define CGR_LAYOUT_PAIRS 2
#define CGR_LAYOUT_STRIP 3

typedef struct CgrGridParms {
    uint32_t size;            /* sizeof(CgrGridParms) */
    int32_t layoutMode;       /* CGR_LAYOUT_... */
    const uint8_t* chartData; /* the chart text, or null */
    uintptr_t chartSize;      /* bytes at chartData */
    uint32_t partSize;        /* printed rows per part; 0: the whole chart */
    uint32_t partIndex;       /* 0-based */
} CgrGridParms;

#ifdef __cplusplus
}
#endif

#endif
