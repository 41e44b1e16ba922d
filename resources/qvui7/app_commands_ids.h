/* Ids of the application's commands and of their messages. */
#ifndef CALDERINE_APP_COMMANDS_IDS_H
#define CALDERINE_APP_COMMANDS_IDS_H

#define ID_COLOR_GRIDS                  32787
#define ID_DENSITY                      32788
#define ID_PROFILE_SETTINGS             32789
#define ID_OPTIONS                      32790
#define ID_START_ALBUM                  32808
#define ID_START_PROFILER               32811

/* A colour book page could not be inserted. */
#define IDS_COLOR_BOOK_PAGE_FAILED      1107
/* The job was printed on another printer (%1). */
#define IDS_RECORD_OTHER_PRINTER        16423
/* The job's dither method (%1) is not one of the device's. */
#define IDS_RECORD_UNKNOWN_DITHER       16424
/* The colour book's hue range starts above its end. */
#define IDS_HUE_RANGE_REVERSED          16470
/* A density file must lie in the density folder (%1). */
#define IDS_DENSITY_OUTSIDE_FOLDER      16471
#define IDS_DENSITY_TITLE               16472

#endif
