/* The port name, LPR queue and list pick dialogs: templates, controls and texts. */
#pragma once

#define IDD_PORT_NAME 152
#define IDD_LIST_PICK 153
#define IDD_LPR_QUEUE 179
#define IDC_PORT_NAME 1031
#define IDC_PORT_NETWORK 1081
#define IDC_PORT_LPR 1082
#define IDC_LPR_HOST 1031
#define IDC_LPR_QUEUE 1032
#define IDC_LIST_PICK 1061

#define IDS_PORT_REFUSED 16435
#define IDS_LPR_NO_HOST 16452
#define IDS_LPR_NO_ANSWER 16453
#define IDS_BROWSE_PRINTER 20568
