/*
 * Dispatches commands, update requests and notifications to handlers stored as functions, and
 * keeps the wait cursor. The Map functions add entries for an id range and code; OnCmdMsg finds a
 * matching entry and calls it according to its kind. A FALSE result tells the caller that the
 * message was not handled here. Wait cursor calls from CCmdTarget and CWaitCursor share one
 * counter, so they may nest in each other.
 */
#include "platform/ui/cmd_target.h"

#include "platform/ui/cmd_ui.h"
#include "platform/ui/win_messages.h"

#include <QGuiApplication>
#include <QCursor>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Searching from the newest entry lets a later mapping override an earlier one for the same id
    // and code.
    for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it) {
        const Entry& e = *it;
        if (nID < e.first || nID > e.last || nCode != e.code) continue;
        // With handler information the caller only asks whether a handler exists.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        switch (e.kind) {
        case Kind::Command:
            e.command(nID);
            return TRUE;
        case Kind::CommandEx:
            // A FALSE from the handler ends the search too; older entries are not tried.
            return e.commandEx(nID);
        case Kind::Update: {
            auto* ui = static_cast<CCmdUI*>(pExtra);
            if (!ui) return FALSE;
            // The handler sets this flag to pass the update on. It is cleared first so that an old
            // value does not count, and again afterwards so that none is left behind.
            ui->m_bContinueRouting = FALSE;
            e.update(ui);
            BOOL handled = !ui->m_bContinueRouting;
            ui->m_bContinueRouting = FALSE;
            return handled;
        }
        case Kind::Notify: {
            auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
            if (!notify) return FALSE;
            e.notify(notify->pNMHDR, notify->pResult);
            return TRUE;
        }
        }
    }
    return FALSE;
}

void CCmdTarget::MapCommand(UINT id, int code, std::function<void()> handler) {
    Entry e{id, id, code, Kind::Command, {}, {}, {}, {}};
    e.command = [h = std::move(handler)](UINT) { h(); };
    m_handlers.push_back(std::move(e));
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, int code, std::function<void(UINT)> handler) {
    Entry e{first, last, code, Kind::Command, std::move(handler), {}, {}, {}};
    m_handlers.push_back(std::move(e));
}

void CCmdTarget::MapCommandEx(UINT first, UINT last, std::function<BOOL(UINT)> handler) {
    Entry e{first, last, CN_COMMAND, Kind::CommandEx, {}, std::move(handler), {}, {}};
    m_handlers.push_back(std::move(e));
}

void CCmdTarget::MapUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler) {
    MapUpdateCommandUIRange(id, id, std::move(handler));
}

void CCmdTarget::MapUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler) {
    Entry e{first, last, CN_UPDATE_COMMAND_UI, Kind::Update, {}, {}, std::move(handler), {}};
    m_handlers.push_back(std::move(e));
}

void CCmdTarget::MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler) {
    // The low word holds the notification code and the high word WM_NOTIFY, which keeps it apart
    // from plain command codes; nCode must be packed the same way to match.
    Entry e{id, id, int(MAKELONG(code, WM_NOTIFY)), Kind::Notify, {}, {}, {}, std::move(handler)};
    m_handlers.push_back(std::move(e));
}

namespace {

// The wait cursor is counted for the whole program: it shows while any request for it is open.
int g_waitCount = 0;

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

void WaitCursorOn() {
    // Qt stacks override cursors, so only the step from 0 to 1 sets one: two nested requests count
    // 1, 2, 1, 0 with one set and one restore.
    if (g_waitCount++ == 0 && HaveGui()) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void WaitCursorOff() {
    // A surplus end is ignored; a negative count would keep the next request from showing the
    // cursor.
    if (g_waitCount <= 0) return;
    if (--g_waitCount == 0 && HaveGui()) QGuiApplication::restoreOverrideCursor();
}

void WaitCursorAgain() {
    // Sets the cursor again when the override was removed while requests are still open; the count
    // does not change.
    if (g_waitCount > 0 && HaveGui() && !QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

}  // namespace

void CCmdTarget::BeginWaitCursor() { WaitCursorOn(); }
void CCmdTarget::EndWaitCursor() { WaitCursorOff(); }
void CCmdTarget::RestoreWaitCursor() { WaitCursorAgain(); }

CWaitCursor::CWaitCursor() { WaitCursorOn(); }
CWaitCursor::~CWaitCursor() { WaitCursorOff(); }
void CWaitCursor::Restore() { WaitCursorAgain(); }
