/* The image file locator's questions and the image insertion: templates, controls and texts. */
#pragma once

#define IDD_FILE_COMPARE 128
#define IDD_FILE_FOUND 129
#define IDC_LOCATE_SKIP_ALL 3
#define IDC_LOCATE_LOOK_FURTHER 4
#define IDC_COMPARE_NAME 1001
#define IDC_COMPARE_FOUND_SIZE 1002
#define IDC_COMPARE_STORED_SIZE 1003
#define IDC_COMPARE_FOUND_TIME 1004
#define IDC_COMPARE_STORED_TIME 1005
#define IDC_FOUND_FOLDER 1001
#define IDC_FOUND_SIZE 1002
#define IDC_FOUND_TIME 1003

#define IDS_INFO_CAPTION 20497
#define IDS_TIFF_EXPORTED 20508
#define IDS_LOCATE_TITLE 20510
#define IDS_SIZE_UNIT 20513
#define IDS_INSERT_TITLE 20529
#define IDS_INSERTING 20530

/* Commands of the job document (Insert Image is ID_INSERT_IMAGES of the main frame). */
#define ID_EXPORT_TIFF 32769
#define ID_INSERT_RECENT_IMAGE1 32770
#define ID_INSERT_RECENT_IMAGE4 32773
#define ID_IMAGE_INFO 32783
