/* Ids of scanning in the measuring layer: the scanner choice and the texts of a scan. */
#ifndef CALDERINE_SCAN_IDS_H
#define CALDERINE_SCAN_IDS_H

#define IDD_SCAN_SOURCE                 237
#define IDC_SCAN_SOURCE_LIST            8050

#define IDS_SCAN_NO_LIBRARY             24640
#define IDS_SCAN_NO_DEVICE              24641
#define IDS_SCAN_FAILED                 24642
#define IDS_SCAN_CANCELLED              24643
#define IDS_SCAN_BUSY                   24644

/* Reading the patches of a scanned chart: one text per error code 1 to 5, then any other code. */
#define IDS_GRID_TIFF_NO_IMAGE          24651
#define IDS_GRID_TIFF_NOT_RGB           24652
#define IDS_GRID_TIFF_READ_FAILED       24653
#define IDS_GRID_TIFF_TOO_SMALL         24654
#define IDS_GRID_TIFF_BAD_GRID          24655
#define IDS_GRID_TIFF_UNKNOWN           24656

#endif
