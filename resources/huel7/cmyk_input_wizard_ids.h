/* The CMYK input wizard and the CMYK primaries dialog: templates and controls. */
#pragma once

#include "wizard_ids.h"

#define IDD_CMYK_INPUT_PAGE1 226
#define IDD_CMYK_INPUT_PAGE2 227
#define IDD_CMYK_PRIMARIES 146

/* Red, green and blue edits and the colour button of each chromatic corner. */
#define IDC_CMYK_CYAN_R 1031
#define IDC_CMYK_CYAN_G 1032
#define IDC_CMYK_CYAN_B 1003
#define IDC_CMYK_MAGENTA_R 1021
#define IDC_CMYK_MAGENTA_G 1023
#define IDC_CMYK_MAGENTA_B 1006
#define IDC_CMYK_YELLOW_R 1007
#define IDC_CMYK_YELLOW_G 1008
#define IDC_CMYK_YELLOW_B 1009
#define IDC_CMYK_RED_R 1010
#define IDC_CMYK_RED_G 1011
#define IDC_CMYK_RED_B 1012
#define IDC_CMYK_GREEN_R 1013
#define IDC_CMYK_GREEN_G 1037
#define IDC_CMYK_GREEN_B 1015
#define IDC_CMYK_BLUE_R 1016
#define IDC_CMYK_BLUE_G 1017
#define IDC_CMYK_BLUE_B 1018
#define IDC_CMYK_CYAN_COLOR 8041
#define IDC_CMYK_MAGENTA_COLOR 8042
#define IDC_CMYK_YELLOW_COLOR 8043
#define IDC_CMYK_RED_COLOR 8044
#define IDC_CMYK_GREEN_COLOR 8045
#define IDC_CMYK_BLUE_COLOR 8046
