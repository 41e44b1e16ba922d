/* The colour values window of the colour adaptation sheet. */
#pragma once

#define IDD_COLOR_VALUES 131
/* Labels of the source values, the source values, L, a, b, the inks, chroma, hue, the gamut mark. */
#define IDC_VALUES_LABEL_1 1001
#define IDC_VALUES_LABEL_4 1004
#define IDC_VALUES_SOURCE_1 1005
#define IDC_VALUES_SOURCE_4 1008
#define IDC_VALUES_L 1009
#define IDC_VALUES_A 1010
#define IDC_VALUES_B 1011
#define IDC_VALUES_INK_1 1012
#define IDC_VALUES_INK_7 1018
#define IDC_VALUES_CHROMA 1019
#define IDC_VALUES_HUE 1020
#define IDC_VALUES_OUT_OF_GAMUT 1021
