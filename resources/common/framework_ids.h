/* Ids of the framework's own strings, shared by the resource scripts and the C++ code. */
#ifndef CALDERINE_FRAMEWORK_IDS_H
#define CALDERINE_FRAMEWORK_IDS_H

/* Standard prompts. */
#define AFX_IDP_INVALID_FILENAME        61696
#define AFX_IDP_FAILED_TO_OPEN_DOC      61697
#define AFX_IDP_FAILED_TO_SAVE_DOC      61698
#define AFX_IDP_ASK_TO_SAVE             61699
#define AFX_IDP_FAILED_TO_CREATE_DOC    61700
#define AFX_IDP_FILE_TOO_LARGE          61701
#define AFX_IDP_FAILED_TO_START_PRINT   61702
#define AFX_IDP_FAILED_TO_LAUNCH_HELP   61703
#define AFX_IDP_INTERNAL_FAILURE        61704
#define AFX_IDP_COMMAND_FAILURE         61705
#define AFX_IDP_FAILED_MEMORY_ALLOC     61706
#define AFX_IDP_PARSE_INT               61712
#define AFX_IDP_PARSE_REAL              61713
#define AFX_IDP_PARSE_INT_RANGE         61714
#define AFX_IDP_PARSE_REAL_RANGE        61715
#define AFX_IDP_PARSE_STRING_SIZE       61716
#define AFX_IDP_PARSE_RADIO_BUTTON      61717
#define AFX_IDP_PARSE_BYTE              61718
#define AFX_IDP_PARSE_UINT              61719
#define AFX_IDP_FAILED_INVALID_FORMAT   61728
#define AFX_IDP_FAILED_INVALID_PATH     61729
#define AFX_IDP_FAILED_DISK_FULL        61730
#define AFX_IDP_FAILED_ACCESS_READ      61731
#define AFX_IDP_FAILED_ACCESS_WRITE     61732
#define AFX_IDP_FAILED_IO_ERROR_READ    61733
#define AFX_IDP_FAILED_IO_ERROR_WRITE   61734

/* Button texts of the property sheet and the wizard. */
#define IDS_FW_OK                       61184
#define IDS_FW_CANCEL                   61185
#define IDS_FW_APPLY                    61186
#define IDS_FW_HELP                     61187
#define IDS_FW_BACK                     61188
#define IDS_FW_NEXT                     61189
#define IDS_FW_FINISH                   61190

/* Framework strings of the application, document and frame windows. */
#define AFX_IDS_IDLEMESSAGE             57345
#define AFX_IDS_OPENFILE                61440
#define AFX_IDS_SAVEFILE                61441
#define AFX_IDS_ALLFILTER               61442
#define AFX_IDS_UNTITLED                61443
#define AFX_IDS_SAVEFILECOPY            61444
#define ID_INDICATOR_CAPS               59137
#define ID_INDICATOR_NUM                59138
#define ID_INDICATOR_SCRL               59139

/* The choice of a new document's kind. */
#define AFX_IDD_NEWTYPEDLG              30721
#define AFX_IDC_LISTBOX                 100

#endif
