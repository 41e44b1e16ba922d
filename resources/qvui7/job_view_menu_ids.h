/* Ids of the job view's context menus, status texts and commands. */
#ifndef CALDERINE_JOB_VIEW_MENU_IDS_H
#define CALDERINE_JOB_VIEW_MENU_IDS_H

/* Numbers the menus, status texts and commands that the job view's resources and code share; the
   command ids must stay distinct from those of the other command headers. */
#define IDR_MENU_VIEW                   13
#define IDR_MENU_ITEM                   14

#define IDS_MOVE_STARTED                20501
#define IDS_RESIZE_STARTED              20502

#define ID_EDIT_SIZE                    32774
#define ID_EDIT_CROP                    32775
#define ID_EDIT_TILES                   32776
#define ID_EDIT_COLOR_ADAPT             32777
#define ID_EDIT_IMAGE_PROFILE           32778
#define ID_EDIT_ROTATE                  32779
#define ID_EDIT_DUPLICATE               32780
#define ID_EDIT_DELETE_ITEM             32781
#define ID_EDIT_DELETE_TILE             32782
#define ID_VIEW_ZOOM_IN                 32785
#define ID_VIEW_ZOOM_OUT                32786
/* Lies outside the run 32774 to 32786, so a range over that run misses it. */
#define ID_EDIT_IMPORT_OPTIONS          32814

#endif
