/* Ids of the instrument dialogs of the measuring layer: the monitor measuring template and its texts. */
#ifndef CALDERINE_MEASURE_IDS_H
#define CALDERINE_MEASURE_IDS_H

#define IDD_MEASURE_MONITOR             231
/* Control ids need to be unique only within one dialog; 8041 also serves controls of other
   dialogs. */
#define IDC_MEASURE_PROMPT              8040
#define IDC_MEASURE_PATCH               8041

#define IDD_SETTINGS_XRITE              239
/* The controls of this dialog run without a gap from 8060 to 8067. */
#define IDC_XRITE_INSTRUMENT            8060
#define IDC_XRITE_SIMULATED             8061
#define IDC_XRITE_DEVICE                8062
#define IDC_XRITE_BAUD                  8063
#define IDC_XRITE_PARITY                8064
#define IDC_XRITE_DATA                  8065
#define IDC_XRITE_STOP                  8066
#define IDC_XRITE_NOBEEP                8067

/* String ids, unlike control ids, share one number space in a module. This block ends at 24627 and
   the scanning texts start at 24640, so additions must stay between them. */
#define IDS_MEASURE_NOT_SUPPORTED       24620
#define IDS_MEASURE_PORT_FAILED         24621
#define IDS_MEASURE_NO_ANSWER           24622
#define IDS_MEASURE_BAD_PORT            24623
#define IDS_MEASURE_SETUP_ERROR         24624
#define IDS_MEASURE_NO_SIMULATOR        24625
#define IDS_MEASURE_SAMPLE_WHITE        24626
#define IDS_MEASURE_SAMPLE_NEXT         24627

#endif
