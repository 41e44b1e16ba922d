/* Ids of the tiles command: its dialog, the tile split window's cursors and pictures, its name. */
#ifndef CALDERINE_TILES_IDS_H
#define CALDERINE_TILES_IDS_H

#define IDS_CMD_TILES                   20484

#define IDD_TILES                       110
#define IDC_TILE_COUNT                  1001
#define IDC_TILES_PRINTED               1002
#define IDC_TILE_WIDTH                  1031
#define IDC_TILE_HEIGHT                 1032
#define IDC_COLUMN_OVERLAP              1033
#define IDC_ROW_OVERLAP                 1034
#define IDC_TILE_WIDTH_AUTO             1041
#define IDC_TILE_WIDTH_MANUAL           1042
#define IDC_TILE_HEIGHT_AUTO            1043
#define IDC_TILE_HEIGHT_MANUAL          1044
#define IDC_TILE_ALTERNATE              1051
#define IDC_TILE_WIDTH_UNIT             1071
#define IDC_TILE_HEIGHT_UNIT            1072
#define IDC_COLUMN_OVERLAP_UNIT         1073
#define IDC_ROW_OVERLAP_UNIT            1074
#define IDC_INCLUDE_ALL_TILES           1081
#define IDC_EXCLUDE_ALL_TILES           1082

/* Cursors over a column line and a row line. */
#define IDCUR_COLUMN_LINE               2100
#define IDCUR_ROW_LINE                  2101
/* Patterns of the column and row lines: the rulers' marker patterns of the job view's bundle. */
#define IDB_COLUMN_LINE_PATTERN         2201
#define IDB_ROW_LINE_PATTERN            2202
/* Pattern over an excluded tile; the marks of an excluded tile and of a tile turned by 180 degrees. */
#define IDB_EXCLUDED_TILE_PATTERN       2206
#define IDB_EXCLUDED_TILE_MARK          2217
#define IDB_TURNED_TILE_MARK            2218

#endif
