/* Ids of the size command: its dialog, its name and the two units the dialog adds. */
#ifndef CALDERINE_SIZE_IDS_H
#define CALDERINE_SIZE_IDS_H

#define IDS_CMD_SIZE                    20482
#define IDS_UNIT_PIXELS                 20511
#define IDS_UNIT_PERCENT                20512

/* Caption "%1": the image's name. */
#define IDD_SIZE                        108
#define IDC_SIZE_WIDTH                  1031
#define IDC_SIZE_HEIGHT                 1032
#define IDC_SIZE_KEEP_ASPECT            1051
#define IDC_SIZE_UNIT                   1071

#endif
