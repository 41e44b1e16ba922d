/* The small dialogs: About, folder, settings entry, item list and percentages. */
#ifndef CALDERINE_SMALL_DIALOG_IDS_H
#define CALDERINE_SMALL_DIALOG_IDS_H

#define IDD_ABOUTBOX 101
#define IDD_ITEM_LIST 160
#define IDD_INI_ENTRY 162
#define IDD_FOLDER 171
#define IDD_PERCENT 178

/* About: the program icon, then three texts each naming the version value it shows. */
#define IDC_ABOUT_ICON 1001
#define IDC_ABOUT_VALUE1 1002
#define IDC_ABOUT_VALUE2 1003
#define IDC_ABOUT_VALUE3 1004

#define IDC_FOLDER_PROMPT 1001
#define IDC_FOLDER_PATH 1031
#define IDC_FOLDER_BROWSE 1081

#define IDC_ENTRY_KEY 1031
#define IDC_ENTRY_VALUE 1032
#define IDC_ENTRY_TARGET_MAIN 1041
#define IDC_ENTRY_TARGET_ENV 1042
#define IDC_ENTRY_OTHER_SECTION 1051
#define IDC_ENTRY_SECTION 1150

#define IDC_LIST_FILE 1001
#define IDC_LIST_ITEMS 1061

#define IDC_PERCENT_TEXT 1167
#define IDC_PERCENT_SECOND 1168
#define IDC_PERCENT_FIRST 1169

#define IDS_FOLDER_CREATE 16447
#define IDS_FOLDER_CREATE_FAILED 16448

#endif
