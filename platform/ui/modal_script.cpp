/*
 * Holds the scripts in one process-wide queue, first in, first out; a modal window takes the front
 * one and posts it as a zero-delay timer, which fires once an event loop is running.
 */
#include "platform/ui/modal_script.h"

#include "platform/ui/wnd.h"

#include <QTimer>

#include <deque>

namespace {
std::deque<ModalScript>& Queue() {
    static std::deque<ModalScript> queue;
    return queue;
}
}  // namespace

void AfxQueueModalScript(ModalScript script) { Queue().push_back(std::move(script)); }
bool AfxHasModalScript() { return !Queue().empty(); }

ModalScript AfxTakeModalScript() {
    if (Queue().empty()) return ModalScript();
    ModalScript s = std::move(Queue().front());
    Queue().pop_front();
    return s;
}

void AfxClearModalScripts() { Queue().clear(); }

void AfxRunModalScriptLater(CWnd& modal) {
    ModalScript script = AfxTakeModalScript();
    if (!script || !modal.GetSafeHwnd()) return;
    CWnd* target = &modal;
    // The window is the timer's context, so Qt drops the script if the window is destroyed first.
    QTimer::singleShot(0, modal.GetSafeHwnd(), [target, script] { script(*target); });
}
