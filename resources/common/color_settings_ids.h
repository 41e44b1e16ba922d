/* Ids of the colour settings' strings and built-in tables, shared by the resource scripts and the C++
   code. */
#ifndef CALDERINE_COLOR_SETTINGS_IDS_H
#define CALDERINE_COLOR_SETTINGS_IDS_H

/* Built-in measurement units: "key=units per inch,decimals,name" items joined by "|". */
#define IDS_BUILTIN_UNITS               20527
/* The monitor profile named in the settings gives no colour link. */
#define IDS_MONITOR_PROFILE_FAILED      28714
/* No monitor profile is named in the settings. */
#define IDS_MONITOR_PROFILE_NONE        28715
/* The user resource bundle named in the settings cannot be read; %s is its file. */
#define IDS_USER_BUNDLE_MISSING         28716

#endif
