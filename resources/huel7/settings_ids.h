/* Ids of the profiler's settings sheet: its caption, the profile mask and the three own pages. */
#ifndef CALDERINE_HUEL7_SETTINGS_IDS_H
#define CALDERINE_HUEL7_SETTINGS_IDS_H

/* Ties the settings sheet's templates and strings to the code that uses them. Control ids are
   unique only within a page and repeat across pages: 1023 is a profile list on one and the printer
   points on another, and 1025 and 1026 serve both points and paths. */
#define IDS_HUEL7_SETTINGS              222
#define IDS_HUEL7_PROFILE_MASK          28682
#define IDD_HUEL7_SET_PROFILES          232
#define IDD_HUEL7_SET_POINTS            233
#define IDD_HUEL7_SET_PATHS             234

#define IDC_SET_MONITOR_LIST            1022
#define IDC_SET_INPUT_RGB_LIST          1023
#define IDC_SET_MONITOR_INFO            1031
#define IDC_SET_INPUT_RGB_INFO          1032

#define IDC_SET_PRINTER_POINTS          1023
#define IDC_SET_MONITOR_POINTS          1025
#define IDC_SET_SCANNER_POINTS          1026

#define IDC_SET_BASE_PATH               1024
#define IDC_SET_PRINTER_PATH            1025
#define IDC_SET_MONITOR_PATH            1026
#define IDC_SET_INPUT_RGB_PATH          1027
#define IDC_SET_DOC_PATH                1029
#define IDC_SET_BROWSE                  8041

#endif
