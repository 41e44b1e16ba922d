/*
 * Ties a CWnd to its widget through a child object of that widget, so that posted messages, timers
 * and teardown follow the widget's life. Each link enters itself in g_live, where Post finds it
 * from any thread; the message then runs in the link's own thread. AfxDestroyWindowTree sends the
 * destroy messages while the widgets still exist, and the link's destructor detaches an object
 * that is still attached.
 */
#include "platform/ui/wnd_link.h"

#include "platform/ui/timer_service.h"
#include "platform/ui/wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <mutex>
#include <unordered_map>

namespace {

// The windows that can take posted messages, for posts from other threads.
std::mutex g_liveMutex;
std::unordered_map<const QWidget*, CWndLink*> g_live;

class CPostedMessageEvent : public QEvent {
public:
    CPostedMessageEvent(UINT m, WPARAM w, LPARAM l)
        : QEvent(QEvent::Type(CWndLink::MessageEventType())), message(m), wParam(w), lParam(l) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

QString LinkName() { return QStringLiteral("calderine-wnd-link"); }

}  // namespace

void AfxOnWindowNcDestroy(CWnd* wnd);

int CWndLink::MessageEventType() {
    static const int type = QEvent::registerEventType();
    return type;
}

CWndLink::CWndLink(QWidget* widget) : QObject(widget), m_widget(widget) {
    setObjectName(LinkName());
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live[widget] = this;
}

// Checks that the entry is its own, since a new widget at the same address may have registered
// another link. A second call does nothing.
void CWndLink::Retire() {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    auto it = g_live.find(m_widget);
    if (it != g_live.end() && it->second == this) g_live.erase(it);
}

CWndLink::~CWndLink() {
    Retire();
    AfxGetTimerService().StopAll(m_widget);
    for (auto& entry : temporaries) entry.second->m_hWnd = nullptr;
    // The widget went without DestroyWindow: its object lets go of it and may delete itself.
    if (CWnd* wnd = permanent) {
        AfxOnWindowNcDestroy(wnd);
        // Both directions are cut before PostNcDestroy, which may delete the object; wnd must not
        // be used after it.
        permanent = nullptr;
        wnd->m_hWnd = nullptr;
        wnd->PostNcDestroy();
    }
}

CWndLink* CWndLink::Of(const QWidget* widget, bool create) {
    if (!widget) return nullptr;
    auto* link = widget->findChild<CWndLink*>(LinkName(), Qt::FindDirectChildrenOnly);
    if (!link && create) link = new CWndLink(const_cast<QWidget*>(widget));
    return link;
}

QWidget* CWndLink::Widget() const { return m_widget; }

bool CWndLink::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held through postEvent: the destructor needs the same lock in Retire, so the link cannot
    // vanish between lookup and post.
    std::lock_guard<std::mutex> lock(g_liveMutex);
    auto it = g_live.find(window);
    if (it == g_live.end()) return false;
    QCoreApplication::postEvent(it->second, new CPostedMessageEvent(message, wParam, lParam));
    return true;
}

bool CWndLink::event(QEvent* e) {
    if (e->type() != MessageEventType()) return QObject::event(e);
    auto* posted = static_cast<CPostedMessageEvent*>(e);
    // A message that arrives after the object was detached is dropped.
    if (permanent) AfxCallWndProc(permanent, posted->message, posted->wParam, posted->lParam);
    return true;
}

namespace {

// Lists parents before their children. QPointer notices links deleted by a handler while the list
// is in use.
void CollectLinks(QWidget* widget, std::vector<QPointer<CWndLink>>& out) {
    if (CWndLink* link = CWndLink::Of(widget, false); link && link->permanent) out.emplace_back(link);
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) CollectLinks(w, out);
}

}  // namespace

void AfxDestroyWindowTree(QWidget* root) {
    if (!root) return;
    std::vector<QPointer<CWndLink>> links;
    CollectLinks(root, links);
    for (const QPointer<CWndLink>& link : links) {
        if (!link || !link->permanent || link->destroyed) continue;
        // Set before the call, so a handler that destroys the window again causes no second
        // WM_DESTROY.
        link->destroyed = true;
        AfxCallWndProc(link->permanent, WM_DESTROY, 0, 0);
    }
    // Children first, as WM_NCDESTROY reaches them before their parent.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        if (!*it || !(*it)->permanent) continue;
        CWnd* wnd = (*it)->permanent;
        (*it)->Retire();
        AfxGetTimerService().StopAll((*it)->Widget());
        AfxOnWindowNcDestroy(wnd);
        (*it)->permanent = nullptr;
        wnd->m_hWnd = nullptr;
        wnd->PostNcDestroy();
    }
}
