// CCommandLineInfo: what the command line asks of the program: a file to open or print, a new
// document, a start by another program. Flags begin with "-", or with "/" when the rest holds no
// "/" and names no existing file (so that absolute paths stay paths); ParseParam sees each
// parameter with the flag character taken off.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"
#include "platform/ui/win_defs.h"

class CCommandLineInfo : public CObject {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    ~CCommandLineInfo() override = default;
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};

// Whether the user controls the program (FALSE when another program started it).
BOOL AfxOleGetUserCtrl();
void AfxOleSetUserCtrl(BOOL bUserCtrl);
// Whether a command-line argument is a flag, and its text without the flag character.
bool AfxIsCommandLineFlag(const char* argument, CString* withoutFlag);
