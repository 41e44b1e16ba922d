/* The cutting page of the options sheet. */
#pragma once

#define IDD_CUTTING_PAGE 177
#define IDC_CUT_FOR_CUTTING 1051
#define IDC_CUT_CUTTER 1073
#define IDC_CUT_PORT 1074
#define IDC_CUT_PORT_ADD 1081
#define IDC_CUT_PORT_REMOVE 1082

#define IDS_NO_CUTTER 16449
/* The port message is the output port page's (16450). */
