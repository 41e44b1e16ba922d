/* The scanner profile wizard: its pages, commands and texts. */
#pragma once

#include "wizard_ids.h"
#include "printer_wizard_ids.h"
#include "scanner_target_ids.h"

#define IDD_SCANNER_PAGE1 157
#define IDD_SCANNER_PAGE2 158
#define IDD_SCANNER_XYZ_GRID1 159
#define IDD_SCANNER_PAGE4 160
#define IDD_SCANNER_PAGE5 161

/* The scan page: scan with the scanner, or read a scanned file; the state of the scanned target. */
#define IDC_SCANNER_SCAN 29901
#define IDC_SCANNER_SCAN_FILE 1046
#define IDC_SCANNER_SCAN_STATE 1047

#define IDS_SCAN_IMPLAUSIBLE 34
#define IDS_SCAN_TIFF_FILTER 28681
#define IDS_SCANNER_TARGET_SCANNED 27120
#define IDS_SCANNER_TARGET_FILE 27121
#define IDS_SCANNER_TARGET_NONE 27122
