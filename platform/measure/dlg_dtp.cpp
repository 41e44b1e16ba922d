/*
 * Hands the dialog's settings to CDlgComm and keeps the kind.
 */
#include "platform/measure/dlg_dtp.h"

CDlgDtp::CDlgDtp(const char* title, int kind, UINT templateId, CWnd* parent, const char* port)
    : CDlgComm(title, templateId, parent, port), m_kind(kind) {}
