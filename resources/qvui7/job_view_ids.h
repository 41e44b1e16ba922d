/* Ids of the job window's cursors and pattern bitmaps and of the splash picture, shared by the
   resource scripts and the C++ code. */
#ifndef CALDERINE_JOB_VIEW_IDS_H
#define CALDERINE_JOB_VIEW_IDS_H

/* Cursors: move and copy inside the view, the tracker's diagonal resize cursors, move and copy into
   another job window, no drop. */
#define IDCUR_MOVE_IN_VIEW              2102
#define IDCUR_COPY_IN_VIEW              2103
#define IDCUR_RESIZE_NESW               2104
#define IDCUR_RESIZE_NWSE               2105
#define IDCUR_MOVE_TO_JOB               2107
#define IDCUR_COPY_TO_JOB               2108
#define IDCUR_NO_DROP                   2109

/* The splash picture. */
#define IDB_SPLASH                      2200
/* Ruler marker patterns (horizontal, vertical), the caption band, the tracker outline, the item frame. */
#define IDB_RULER_MARKER_H              2201
#define IDB_RULER_MARKER_V              2202
#define IDB_CAPTION_PATTERN             2203
#define IDB_TRACKER_PATTERN             2204
#define IDB_FRAME_PATTERN               2205

#endif
