/* The image import dialog's panel beside the file list: template and controls. */
#pragma once

#define IDD_IMPORT_PANEL 132
#define IDC_IMPORT_PREVIEW 1001
#define IDC_IMPORT_SIZE 1002
#define IDC_IMPORT_PREVIEW_ON 1051
#define IDC_IMPORT_FAVOURITES 1071

/* The window class of the preview area. */
#define IMPORT_PREVIEW_CLASS "CalderineImportPreview"
