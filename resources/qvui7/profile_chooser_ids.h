/* The input profile command and its profile chooser. */
#pragma once

#define IDD_PROFILE_CHOOSER 133
#define IDC_CHOOSER_LIST 1071
#define IDC_CHOOSER_TEXT 1031
#define IDC_CHOOSER_EMBEDDED 1051

#define IDS_IMAGE_PROFILE_CMD 20532
