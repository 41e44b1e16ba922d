// CWndLink: lives as a child of a widget and ties it to the framework: it knows the widget's
// permanent CWnd, owns its temporary CWnd objects, receives the messages posted to the window and
// runs the window's destruction when the widget goes without DestroyWindow. Internal to the
// framework.
#pragma once

#include "platform/ui/win_messages.h"

#include <QObject>

#include <map>
#include <memory>
#include <typeindex>

class CWnd;
class QWidget;

class CWndLink : public QObject {
public:
    explicit CWndLink(QWidget* widget);
    ~CWndLink() override;

    static CWndLink* Of(const QWidget* widget, bool create);
    QWidget* Widget() const;

    CWnd* permanent = nullptr;
    bool destroyed = false;        // WM_DESTROY has been sent
    std::map<std::type_index, std::unique_ptr<CWnd>> temporaries;

    // The window is destroyed: nothing more can be posted to it.
    void Retire();
    // Posts a message from any thread; false when the window is gone.
    static bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The event type of posted messages.
    static int MessageEventType();

protected:
    bool event(QEvent* e) override;

private:
    QWidget* m_widget;
};

// Sends WM_DESTROY to the window's object and then to those of its descendants, then lets each
// object go (children first) and calls its PostNcDestroy. The widgets are not deleted here.
void AfxDestroyWindowTree(QWidget* root);
