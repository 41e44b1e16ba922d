/* Ids of the main frame's resources and commands, shared by the resource scripts and the C++ code. */
#ifndef CALDERINE_MAIN_FRAME_IDS_H
#define CALDERINE_MAIN_FRAME_IDS_H

/* Menu, tool bar, icon, accelerators and title of the main frame; menu and names of job windows. */
#define IDR_MAINFRAME                   11
#define IDR_JOBTYPE                     12
/* Drop-down menus of File Open and Insert Images, and the menu of the bars. */
#define IDR_MENU_FILE_OPEN              19
#define IDR_MENU_INSERT_IMAGES          20
#define IDR_MENU_BARS                   21
/* Caption of the floating tool bar. */
#define IDS_TOOLBAR_TITLE               20588
/* A print environment that was chosen could not be used. */
#define IDS_PRINT_ENV_FAILED            16413

#define ID_INSERT_IMAGES                32768
#define ID_PANE_POSITION                32791
#define ID_PANE_WIDTH                   32792
#define ID_PANE_HEIGHT                  32793
#define ID_PANE_ZOOM                    32812
#define ID_COLOR_BOOK                   32816

#endif
