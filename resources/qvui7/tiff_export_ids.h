/* The TIFF export of the current image: its progress box and texts. */
#pragma once

#define IDD_TIFF_EXPORT 104
#define IDC_TIFF_EXPORT_NAME 1001
#define IDC_TIFF_EXPORT_BAR 1003

#define IDS_TIFF_EXPORT_TITLE 20507
#define IDS_TIFF_TYPE_MONITOR 20522
#define IDS_TIFF_TYPE_PRINTER 20523
#define IDS_TIFF_TYPE_PLAIN 20525
#define IDS_TIFF_EXPORT_NAME 20556
#define IDS_TIFF_TYPE_LAB 20577
