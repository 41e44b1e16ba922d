/*
 * Ties the one-copy lock to the lifetime of m_instance, and treats the window class as a flag that
 * lets ApplyClassIcon set the application-wide icon.
 */
#include "platform/ui/program_instance.h"

#include "platform/base/message_service.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/single_instance.h"

#include <QApplication>
#include <QIcon>

CProgramInstance::CProgramInstance(const char* windowName, UINT iconId) : m_name(windowName), m_iconId(iconId) {}

// Defined here because the unique_ptr needs the full CSingleInstance type, which the header only
// declares.
CProgramInstance::~CProgramInstance() = default;

BOOL CProgramInstance::CheckSingleInstance() {
    m_instance = std::make_unique<CSingleInstance>(m_name.c_str());
    CString error;
    switch (m_instance->Acquire(&error)) {
    case CSingleInstance::First: return TRUE;
    case CSingleInstance::Raised:
    case CSingleInstance::Running: break;
    case CSingleInstance::Failed: AfxMessageBox(error, MB_ICONSTOP); break;
    }
    // Only First keeps the lock object; after the other outcomes IsFirst answers false.
    m_instance.reset();
    return FALSE;
}

void CProgramInstance::Release() { m_instance.reset(); }

bool CProgramInstance::IsFirst() const { return m_instance && m_instance->IsFirst(); }

BOOL CProgramInstance::RegisterWindowClass() {
    m_classRegistered = TRUE;
    ApplyClassIcon();
    return TRUE;
}

void CProgramInstance::ApplyClassIcon() {
    if (!m_classRegistered) return;
    const QIcon icon = LoadResIcon(CResId(m_iconId));
    // A missing icon changes nothing, so the call can be repeated once more resources are loaded.
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

void CProgramInstance::UnregisterWindowClass() {
    if (!m_classRegistered) return;
    QApplication::setWindowIcon(QIcon());
    m_classRegistered = FALSE;
}
