/* The cut dialog and its path box: templates, controls and texts. */
#pragma once

#define IDD_CUT 149
#define IDC_CUT_TO_FILE 1051
#define IDC_CUT_USE_INTERPRETER 1052
#define IDC_CUT_SETTING 1071
#define IDC_CUT_COLOR 1072
#define IDC_CUT_EDIT_SETTING 1081
#define IDC_CUT_EDIT_COLOR 1082
#define IDC_CUT_PREVIEW 1083

#define IDD_CUT_ABORT 151
#define IDC_CUT_ABORT_TEXT 1001

#define IDS_CUT_NOTHING 16430
#define IDS_CUT_PREVIEW_TITLE 20567
#define IDS_CUT_NO_DEVICE 20623
