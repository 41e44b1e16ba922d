/*
 * Turns key messages into window commands. LoadAccelerators parses a table from the resource chain
 * and keeps it for the life of the program, so callers do not own the handle. TranslateAccelerator
 * asks CommandFor for the first matching entry and sends its command to the window.
 */
#include "platform/ui/accelerator_table.h"

#include "platform/base/res_chain.h"
#include "platform/ui/input_service.h"
#include "platform/ui/wnd.h"

#include <cctype>
#include <map>
#include <memory>
#include <string>

UINT CAcceleratorTable::CommandFor(const MSG& msg) const {
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000, control = GetKeyState(VK_CONTROL) & 0x8000;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
    for (const CAccelEntry& e : entries) {
            if (e.flags & FVIRTKEY) {
            if (!keyDown || e.key != msg.wParam) continue;
            // Modifiers must match exactly: an entry for Ctrl+S is not taken while Shift is down
            // too.
            if (bool(e.flags & FSHIFT) != shift || bool(e.flags & FCONTROL) != control || bool(e.flags & FALT) != alt)
                continue;
            return e.command;
        }
        // Shift and Ctrl are not compared for characters, since they already shaped the character
        // itself.
        if (character && e.key == msg.wParam && bool(e.flags & FALT) == alt) return e.command;
    }
    return 0;
}

HACCEL LoadAccelerators(const CResId& name) {
    // Kept by content, so that a table stays valid while any window uses it.
    static std::map<std::string, std::unique_ptr<CAcceleratorTable>> cache;
    ResBytes bytes = AfxGetResourceChain().FindData(CResId(RT_ACCELERATOR), name);
    // Two names with the same bytes share one table.
    std::string key(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto table = std::make_unique<CAcceleratorTable>();
    // A failed parse is not stored, so a later call tries again.
    if (bytes.empty() || !ParseAcceleratorTable(bytes, table->entries)) return nullptr;
    HACCEL result = table.get();
    cache[key] = std::move(table);
    return result;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccel, const MSG* msg) {
    if (!hWnd || !hAccel || !msg) return 0;
    UINT command = hAccel->CommandFor(*msg);
    if (!command) return 0;
    ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
