/* Ids of the monitor measuring texts of huel7. */
#pragma once

/* The numbers have gaps, so a text cannot be reached by adding an offset to this one. */
#define IDS_MONMEAS_RUNNING             32
#define IDS_MONMEAS_FAILED              40
#define IDS_MONMEAS_CANCELLED           41
#define IDS_MONMEAS_START               48
#define IDS_MONMEAS_DEVICE_ERROR        215
#define IDS_MONMEAS_CAPTION             216
#define IDS_MONMEAS_PRIMARIES           329
#define IDS_MONMEAS_PATCH               330
#define IDS_MONMEAS_NO_INSTRUMENT       18016
/* Directly below AFX_IDS_IDLEMESSAGE, 57345, among the framework's string ids. */
#define IDS_HUEL7_APP_TITLE             57344
