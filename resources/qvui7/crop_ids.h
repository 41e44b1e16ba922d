/* Ids of the crop command: its dialog and its name. */
#ifndef CALDERINE_CROP_IDS_H
#define CALDERINE_CROP_IDS_H

#define IDS_CMD_CROP                    20483

#define IDD_CROP                        109
/* The crop in source pixels. */
#define IDC_CROP_LEFT                   1001
#define IDC_CROP_TOP                    1002
#define IDC_CROP_WIDTH                  1003
#define IDC_CROP_HEIGHT                 1004
/* The name of the current unit beside the wanted size. */
#define IDC_CROP_WIDTH_UNIT             1005
#define IDC_CROP_HEIGHT_UNIT            1006
#define IDC_CROP_TARGET_WIDTH           1031
#define IDC_CROP_TARGET_HEIGHT          1032

#endif
