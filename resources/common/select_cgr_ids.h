/* The chart selection dialog: its controls and texts (the template is the caller's). */
#pragma once

/* Resource type of a chart description; its name is the chart id. */
#define CHART_RES_DESC 300
#define IDC_CGR_PROMPT 24501
#define IDC_CGR_LIST 24502
#define IDC_CGR_INFO 24504
#define IDS_CGR_INFO 24505
#define IDS_CGR_NONE 24506
#define IDS_CGR_UNNAMED 24507
