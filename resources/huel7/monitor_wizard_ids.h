/* The monitor profile wizard: its pages and their controls. */
#pragma once

#include "wizard_ids.h"

#define IDD_MONITOR_PAGE1 153
#define IDD_MONITOR_PAGE2 154
#define IDD_MONITOR_PAGE3 155

/* The measuring page: the text shown for measuring with the instrument. */
#define IDC_MONITOR_MEASURE_TEXT 1018
/* The last page: the Lab-to-RGB table export. */
#define IDC_MONITOR_EXPORT 1045
