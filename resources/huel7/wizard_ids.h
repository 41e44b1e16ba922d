/* The wizard pages of every profile kind: shared controls and the texts of the page framework. */
#pragma once

#define IDC_WIZ_CHOICE 1007
#define IDC_WIZ_CHOICE_OPEN 1014
#define IDC_WIZ_FILES 1009
#define IDC_WIZ_DESCRIPTION 1010
#define IDC_WIZ_REGENERATE 1032

#define IDS_WIZ_FINISH 39
#define IDS_WIZ_FAILED 133
#define IDS_WIZ_NO_NAME 318
#define IDS_WIZ_DISCARD 319
#define IDS_WIZ_BAD_NAME 320
#define IDS_WIZ_REPLACE 323
