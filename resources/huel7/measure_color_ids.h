/* Measuring single colours: the dialog template, its controls and texts. */
#pragma once

#define IDD_MEASURE_COLOR               188

/* These ids are scattered, from 1004 to 29606, so the controls cannot be walked as a range. Some
   values recur in other dialogs, which is harmless as long as each dialog's own stay distinct. */
#define IDC_MC_REFERENCE_COLOR          1004
#define IDC_MC_MEASURED_COLOR           1006
#define IDC_MC_PROFILES                 1009
#define IDC_MC_PROFILE_TEXT             1010
#define IDC_MC_OUT_OF_GAMUT             1018
#define IDC_MC_WHITE                    1040
#define IDC_MC_MEASURE                  1041
#define IDC_MC_MONITOR_RGB              8105
#define IDC_MC_SEPARATION               8106
#define IDC_MC_SPECTRUM                 8108
#define IDC_MC_XYZ                      28936
#define IDC_MC_LAB                      29606

/* Shares the string number space with the other texts of huel7, such as 33 and 32. */
#define IDS_MC_WHITE_PROMPT             35
#define IDS_MC_WHITE_REFUSED            29207
