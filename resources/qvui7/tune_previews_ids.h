/* The tune previews of the colour adaptation sheet: the preview windows, their settings dialog and
   the preview list. */
#pragma once

#define IDD_TUNE_PREVIEW_LIST 138
#define IDD_TUNE_PREVIEW 139
#define IDR_TUNE_PREVIEW_LIST 17
#define IDR_TUNE_PREVIEW_MENU 15
#define IDCUR_TUNE_PICK 2106

/* The list dialog: tool bar, list, settings and save buttons. */
#define IDC_TUNE_LIST_TOOLBAR 1001
#define IDC_TUNE_LIST 1061
#define IDC_TUNE_LIST_SETTINGS 1081
#define IDC_TUNE_LIST_SAVE 1082

/* The settings dialog: caption, adapted, colour managed, proof. */
#define IDC_TUNE_CAPTION 1031
#define IDC_TUNE_ADAPTED 1051
#define IDC_TUNE_MANAGED 1052
#define IDC_TUNE_PROOF 1053

#define ID_TUNE_NEW_PREVIEW 32800
#define ID_TUNE_CLOSE_PREVIEW 32801
#define ID_TUNE_PREVIEW_SETTINGS 32802

#define IDS_TUNE_ORIGINAL 20537
#define IDS_TUNE_ADAPTED 20538
#define IDS_TUNE_NO_MANAGEMENT 20539
#define IDS_TUNE_PROOF_FILES 20540
#define IDS_TUNE_SAVE_LIST 16420
