// CDeferredDelete: for window objects that own themselves: deletes the object once control is back in
// the event loop, after the window's last message has returned, and only once however often it is
// asked.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

class CDeferredDelete {
public:
    template <class T>
    void Schedule(T* object) {
        if (m_scheduled) return;
        m_scheduled = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [object] { delete object; }, Qt::QueuedConnection);
    }

private:
    bool m_scheduled = false;
};
