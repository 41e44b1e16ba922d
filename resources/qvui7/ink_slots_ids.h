/* The ink slots page: template, controls and texts. */
#pragma once

#define IDD_INK_SLOTS 172
#define IDC_INK_SLOT_LABEL1 1152
#define IDC_INK_SLOT_COMBO1 1071
#define IDC_INK_SLOT_PERCENT1 1081
#define IDC_INK_SLOT_DEFAULTS 1171

#define IDS_INK_NAME0 1000
#define IDS_INK_NAME_EMPTY 1099
#define IDS_INK_DUPLICATE 20590
#define IDS_INK_PRIMARIES 20591
#define IDS_INK_NO_BLACK 20592
