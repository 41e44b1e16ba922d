/* Measuring a printed chart and its patch table: the printer chart, templates and texts. */
#pragma once

#include "../common/select_cgr_ids.h"

/* The other chart resources, by type; each is named by the chart id. */
#define CHART_RES_PATCH_TABLE 305
#define CHART_RES_GRID_LABELS 306
#define CHART_RES_FLAGS 308

/* The printer chart: CMYK, a fine grid of 6 x 6 x 6 patches, 12 rows of 18. */
#define CHART_PRINTER_CMYK 700

#define IDD_SELECT_CGR 24500
#define IDS_SELECT_CGR_PROMPT 24503
#define IDS_COLORIMETER_UNSUPPORTED 24508
#define IDS_CHART_ABOVE_WHITE 16393
#define IDS_PATCH_TABLE_TITLE 18001
#define IDS_NO_PATCH_TABLE 18013

#define IDD_PATCH_TABLE 29600
#define IDC_PATCH_DEVICE 29601
#define IDC_PATCH_GRID 29604
#define IDC_PATCH_VALUES 29605
#define IDC_PATCH_COLOR 29607
#define IDC_PATCH_BUTTON_FIRST 8041
#define IDS_PATCH_CELL_NAME 29201
