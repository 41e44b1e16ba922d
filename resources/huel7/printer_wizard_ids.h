/* The printer profile wizard: its pages, the intent dialog and their texts. */
#pragma once

#include "wizard_ids.h"

#define IDD_PRINTER_PAGE1 151
#define IDD_XYZ_GRID1 149
#define IDD_XYZ_GRID2 150
#define IDD_PRINTER_PAGE4 147
#define IDD_INTENT 332

/* The measurement pages: the third choice, its box, the texts of each choice, the patch table. */
#define IDC_XYZ_KEEP 1020
#define IDC_XYZ_MEASURE_TEXT 1018
#define IDC_XYZ_FILE_LABEL 1019
#define IDC_XYZ_DESC_LABEL 1028
#define IDC_XYZ_SAVE_SEPARATELY 1036
#define IDC_XYZ_SHOW_PATCHES 1030

/* The last page. */
#define IDC_PRINTER_INTENT 1061
#define IDC_PRINTER_TEST 1042
#define IDC_PRINTER_EXPORT 1044

/* The intent dialog's radio group: perceptual, relative and absolute colorimetric. */
#define IDC_INTENT_FIRST 1007

#define IDS_MEDIA_RECORD_MISSING 27101
#define IDS_PRINTER_TEST_NO_PROFILE 27102
#define IDS_PRINTER_TEST_UNAVAILABLE 27103
#define IDS_MFT_EXPORT_FAILED 27104
#define IDS_GRID_SAVE_FAILED 27105
