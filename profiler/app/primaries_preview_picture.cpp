/*
 * Wraps a preview picture window as a dialog picture and turns its notifications into messages for
 * the owner. The window reports to OnCmdMsg, which posts the command and returns, so the owner
 * acts on it after the window's own handler has finished.
 */
#include "profiler/app/primaries_preview_picture.h"

#include "platform/ui/cmd_target.h"
#include "platform/ui/wnd.h"
#include "profiler/app/preview_picture_wnd.h"

namespace {

class CPrimariesPreviewPicture : public IPrimariesPicture, public CCmdTarget {
public:
    CPrimariesPreviewPicture(const char* path, CWnd* owner, unsigned notifyCommand)
        : m_window(path, owner), m_owner(owner), m_command(notifyCommand) {
        m_window.SetNotify(int(notifyCommand), this);
    }
    // The window is told to forget this object first, since m_window is destroyed after this body
    // and could otherwise notify an object already being torn down.
    ~CPrimariesPreviewPicture() override { m_window.SetNotify(0, nullptr); }

    bool IsShown() const { return m_window.IsLoaded() && m_window.GetSafeHwnd(); }
    HWND GetSafeHwnd() const override { return m_window.GetSafeHwnd(); }
    void StartConversion(const CFunc_8* transform) override { m_window.StartConversion(transform); }
    void StopConversion() override { m_window.StopConversion(); }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        // Other commands, and notifications after the owner's window has gone, take the ordinary
        // command route.
        if (nID != m_command || !m_owner || !m_owner->GetSafeHwnd())
            return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        return ::PostMessage(m_owner->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(nID, nCode),
                             reinterpret_cast<LPARAM>(m_window.GetSafeHwnd()));
    }

private:
    CPreviewPictureWnd m_window;
    CWnd* m_owner;
    unsigned m_command;
};

}  // namespace

std::unique_ptr<IPrimariesPicture> CreatePrimariesPreviewPicture(const char* path, CWnd* owner, unsigned notifyCommand) {
    auto picture = std::make_unique<CPrimariesPreviewPicture>(path, owner, notifyCommand);
    // A picture that did not load, or has no window, is deleted here and reported as null.
    if (!picture->IsShown()) return nullptr;
    return picture;
}
