/* The printer profile test: template, controls and texts. */
#pragma once

/* Numbers one dialog, its controls and its messages, so that the template and the code that looks
   controls up by id agree on the values. Control ids need to differ only within this dialog: 1020
   is an ink field here and a different control on the printer wizard's measurement pages. */
#define IDD_PRINTER_TEST 140

/* Inputs: L, a, b (or grid indices) with their spins, chroma and hue, grid mode. */
#define IDC_PT_L 1031
#define IDC_PT_A 1032
#define IDC_PT_B 1003
#define IDC_PT_L_SPIN 1014
#define IDC_PT_A_SPIN 1016
#define IDC_PT_B_SPIN 1017
#define IDC_PT_C 1021
#define IDC_PT_C_SPIN 1022
#define IDC_PT_H 1023
#define IDC_PT_H_SPIN 1024
#define IDC_PT_GRID_MODE 1036

/* Outputs. */
#define IDC_PT_REQ_L 1035
#define IDC_PT_REQ_A 1037
#define IDC_PT_REQ_B 1038
#define IDC_PT_REQ_C 1055
#define IDC_PT_REQ_H 1056
#define IDC_PT_REQ_COLOR 8041
#define IDC_PT_CLIP_L 1052
#define IDC_PT_CLIP_A 1053
#define IDC_PT_CLIP_B 1054
#define IDC_PT_CLIP_C 1057
#define IDC_PT_CLIP_H 1058
#define IDC_PT_CLIP_COLOR 8043
#define IDC_PT_U 1004
#define IDC_PT_V 1005
#define IDC_PT_W 1006
#define IDC_PT_DEV_1 1007
#define IDC_PT_DEV_2 1008
#define IDC_PT_DEV_3 1009
#define IDC_PT_UVW_DIFF_1 1025
#define IDC_PT_UVW_DIFF_2 1026
#define IDC_PT_UVW_DIFF_3 1027
#define IDC_PT_LAB_DIFF_1 1028
#define IDC_PT_LAB_DIFF_2 1029
#define IDC_PT_LAB_DIFF_3 1030
#define IDC_PT_BOX_1 1010
#define IDC_PT_BOX_2 1045
#define IDC_PT_BOX_3 1046
#define IDC_PT_OUTSIDE_CLIPPED 1060
#define IDC_PT_OUTSIDE_REQUESTED 1059
/* These seven ids do not run on, so a field cannot be reached by adding an index to the first:
   IDC_PT_INK_1 + 1 is 1014, the spin of L, while the second ink is 1047. */
#define IDC_PT_INK_1 1013
#define IDC_PT_INK_2 1047
#define IDC_PT_INK_3 1019
#define IDC_PT_INK_4 1020
#define IDC_PT_INK_5 1039
#define IDC_PT_INK_6 1041
#define IDC_PT_INK_7 1048
/* Not in numeric order either: IDC_PT_PROF_1 + 1 is 1045, which is IDC_PT_BOX_2. */
#define IDC_PT_PROF_1 1044
#define IDC_PT_PROF_2 1043
#define IDC_PT_PROF_3 1033
#define IDC_PT_PROF_4 1034
#define IDC_PT_PROF_5 1040
#define IDC_PT_PROF_6 1042
#define IDC_PT_PROF_7 1049
#define IDC_PT_PRINT_L 1011
#define IDC_PT_PRINT_A 1012
#define IDC_PT_PRINT_B 1015
#define IDC_PT_PRINT_C 1050
#define IDC_PT_PRINT_H 1051
#define IDC_PT_PRINT_COLOR 8042
#define IDC_PT_VOLUME 1018

/* Why the test does not open. */
#define IDS_PT_NO_TABLES 14001
#define IDS_PT_GRID_SIZE 14002
#define IDS_PT_NO_CHART 14003
#define IDS_PT_CHART_INCOMPLETE 14004
