/* The colour-grid picker and the grid-set box. */
#ifndef CALDERINE_COLOR_GRID_IDS_H
#define CALDERINE_COLOR_GRID_IDS_H

#define IDD_GRID_SET 137
#define IDD_GRID_PICK 163

/* The picker: the tree of groups, the chosen list, the chart's texts, Add and Remove. */
#define IDC_GRID_PICK_TREE 1121
#define IDC_GRID_LIST 1061
#define IDC_GRID_PICK_TEXT 1031
#define IDC_GRID_ADD 1081
#define IDC_GRID_REMOVE 1082

/* The grid-set box: the set (IDC_GRID_LIST), Edit (1081), History (1082), the layout choice, and
   the print-time display shown once printing starts. */
#define IDC_GRID_SET_PROMPT 1001
#define IDC_GRID_SET_LAYOUT_PROMPT 1002
#define IDC_GRID_SET_PRINTING 1003
#define IDC_GRID_SET_EDIT 1081
#define IDC_GRID_SET_HISTORY 1082
#define IDC_GRID_SET_LAYOUT_GROUP 1145
#define IDC_GRID_LAYOUT_PLAIN 1041
#define IDC_GRID_LAYOUT_STRIP 1042
#define IDC_GRID_LAYOUT_PAIRS 1043
#define IDC_GRID_SET_PROGRESS 1115

#define IDS_GRID_GROUP_FIRST 20579
#define IDS_GRID_SUBGROUP_FIRST 20585

#endif
