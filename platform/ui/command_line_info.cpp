/*
 * Turns command-line arguments into the fields of CCommandLineInfo. AfxIsCommandLineFlag sorts an
 * argument into flag or plain text, ParseParam files it accordingly, and ParseLast settles the
 * command once the last one is in. Flags for a start by another program also clear the
 * process-wide user-control value.
 */
#include "platform/ui/command_line_info.h"

#include <sys/stat.h>

namespace {
BOOL g_userCtrl = TRUE;
}

BOOL AfxOleGetUserCtrl() { return g_userCtrl; }
void AfxOleSetUserCtrl(BOOL bUserCtrl) { g_userCtrl = bUserCtrl; }

bool AfxIsCommandLineFlag(const char* argument, CString* withoutFlag) {
    CString arg(argument);
    bool flag = false;
    // A lone "-" or "/" is too short to be a flag and stays a plain parameter.
    if (arg.GetLength() > 1 && arg[0] == '-') {
        flag = true;
    } else if (arg.GetLength() > 1 && arg[0] == '/' && arg.Find('/', 1) < 0) {
        struct stat st;
        flag = ::stat(arg.c_str(), &st) != 0;
    }
    if (withoutFlag) *withoutFlag = flag ? arg.Mid(1) : arg;
    return flag;
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag) ParseParamFlag(pszParam);
    else ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

// The print and dde flags must match in case; the others need not. Unknown flags change nothing.
void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    CString p(pszParam);
    if (p == "pt") {
        m_nShellCommand = FilePrintTo;
    } else if (p == "p") {
        m_nShellCommand = FilePrint;
    } else if (p.CompareNoCase("Unregister") == 0 || p.CompareNoCase("Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (p == "dde") {
        AfxOleSetUserCtrl(FALSE);
        m_nShellCommand = FileDDE;
    } else if (p.CompareNoCase("Embedding") == 0) {
        AfxOleSetUserCtrl(FALSE);
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (p.CompareNoCase("Automation") == 0) {
        AfxOleSetUserCtrl(FALSE);
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// Plain parameters fill the fields in order, so "pt" must come before the printer name; without
// it, a second plain parameter is dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
    if (m_strFileName.IsEmpty()) m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty()) m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty()) m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    if (!bLast) return;
    // FileNew is the default, so a file name alone means open, while a print command keeps its
    // own.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}
