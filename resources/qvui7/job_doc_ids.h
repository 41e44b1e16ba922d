/* Ids of the job document's and the edit commands' strings, commands and dialogs, shared by the
   resource scripts and the C++ code. */
#ifndef CALDERINE_JOB_DOC_IDS_H
#define CALDERINE_JOB_DOC_IDS_H

/* Menu texts of Edit Undo and Edit Redo; %1 is the command's name. */
#define IDS_UNDO_NAME                   20480
#define IDS_REDO_NAME                   20481
/* Names of the edit commands. */
#define IDS_CMD_ROTATE                  20486
#define IDS_CMD_DUPLICATE               20487
#define IDS_CMD_MOVE                    20488
#define IDS_CMD_DELETE                  20489
#define IDS_CMD_IMPORT_OPTIONS          20509
#define IDS_CMD_ADD_ITEMS               20561
/* Status texts while a job opens (%1 its path) and after it was saved. */
#define IDS_OPENING_JOB                 20498
#define IDS_JOB_SAVED                   20499
/* Title of a job copied for the device's sheet: this text, then the old title. */
#define IDS_ADAPTED_JOB                 20560
/* Questions and warnings of a job load. */
#define IDS_ASK_GO_ON                   16401
#define IDS_PROFILE_NOT_FOUND           16418
#define IDS_PROFILE_CHANGED             16419
#define IDS_ASK_ADAPT_BEFORE_PRINT      16425
#define IDS_ASK_SHEET_SIZE              16426
#define IDS_ASK_ADAPT_AFTER_LOAD        16427

/* The sheet-size check the document posts to itself after a load. */
#define ID_JOB_CHECK_SHEET_SIZE         32809
/* Bitmap of the line between two sheets. */
#define IDB_SHEET_SEPARATOR             2202

/* The count dialog of the duplicate command: caption "%1" the image's name, edit and spin. */
#define IDD_DUPLICATE_COUNT             148
#define IDC_DUPLICATE_COUNT             1031
#define IDC_DUPLICATE_SPIN              1101

#endif
