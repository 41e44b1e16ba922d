/* The main frame of huel7: its menu and title, the start window's template, its controls, pictures
   and cursor, the splash picture, and the About box. */
#pragma once

#define IDR_HUEL7_MAINFRAME             128
#define IDD_HUEL7_ABOUTBOX              100
#define IDD_HUEL7_START                 101
#define IDC_START_PRINTER               1004
#define IDC_START_MONITOR               1005
#define IDC_START_SCANNER               1006
#define IDC_START_MONITOR_TEXT          1033
#define IDC_START_PRINTER_TEXT          1034
#define IDC_START_SCANNER_TEXT          1035
#define IDC_START_PICTURE               1037
#define IDCUR_HUEL7_HAND                245
#define IDB_HUEL7_SPLASH                2200
#define IDC_HUEL7_ABOUT_VALUE1          1001
#define IDC_HUEL7_ABOUT_VALUE2          1002
#define IDC_HUEL7_ABOUT_VALUE3          1003
#define IDS_HUEL7_MEASURE_TITLE         33
#define IDS_HUEL7_NO_PROFILE_TITLE      132
#define ID_HUEL7_SETTINGS               32771
#define ID_HUEL7_MEASURE_COLOR          32772
#define ID_HUEL7_CMYK_INPUT             32774
