/* The item choice dialog and the print and cut progress boxes: templates, controls and texts. */
#pragma once

#define IDD_ITEM_CHOICE 145
#define IDC_ITEM_CHOICE_LIST 1061

#define IDD_RIP_PROGRESS 106
#define IDD_CUT_PROGRESS 154
#define IDC_PROGRESS_STEP 1001      /* print box: step and device; cut box: the name */
#define IDC_PROGRESS_ESTIMATED 1002 /* print box: estimated time; cut box: the phase */
#define IDC_PROGRESS_CUT_PHASE 1002
#define IDC_PROGRESS_ELAPSED 1003
#define IDC_PROGRESS_PHASE 1004
#define IDC_PROGRESS_BAR 1005

#define IDS_PROGRESS_STOP_PRINT 16398
#define IDS_PROGRESS_START 20490
#define IDS_PROGRESS_PRINTING 20493
#define IDS_PROGRESS_PREPARING 20494
#define IDS_PROGRESS_STEP 20495
#define IDS_PROGRESS_CUT_SENDING 20562
#define IDS_PROGRESS_CUT_PATHS 20563
#define IDS_PROGRESS_RIPPING 20564
#define IDS_PROGRESS_CUTTING 20569
#define IDS_PROGRESS_CUT_PASS1 20570
#define IDS_PROGRESS_CUT_PASS2 20571
#define IDS_PROGRESS_CUT_PASS3 20572
