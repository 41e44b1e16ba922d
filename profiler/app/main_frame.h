// CMainFrame: the profiler's main window, a scanning MDI frame. Its MDI area is the start window;
// the kind chosen there (printer, monitor or scanner) is the current kind, whose document template
// File New uses, and the CMYK input wizard has a command of its own. Each kind's template makes a
// document in a child frame whose view runs the kind's wizard; while the child frame exists the start
// controls are hidden and File New is disabled. The frame grows to what the start window needs.
#pragma once

#include "platform/measure/twain_frame.h"
#include "platform/ui/status_bar.h"

#include <memory>

class CDocument;
class CMultiDocTemplate;
class CStartWnd;
class CUserSettingsMgr;

enum class ProfileKind { None = -1, Printer, Monitor, Scanner, CmykInput };

class CMainFrame : public CMDITwainFrame {
    DECLARE_DYNCREATE(CMainFrame)
public:
    static constexpr const char* kWindowClass = "Huel6AppWindow";

    CMainFrame();
    ~CMainFrame() override;

    // Before the window is made; not owned.
    void SetUserSettings(CUserSettingsMgr* settings) { m_settings = settings; }

    void ChoosePrinter() { m_current = ProfileKind::Printer; }
    void ChooseMonitor() { m_current = ProfileKind::Monitor; }
    void ChooseScanner() { m_current = ProfileKind::Scanner; }
    ProfileKind GetCurrentKind() const { return m_current; }
    // Whether a wizard's child frame exists.
    BOOL IsWizardRunning() const;
    CMultiDocTemplate* GetTemplate(ProfileKind kind) const;
    CStartWnd* GetStartWnd() const { return m_startWnd.get(); }
    CStatusBar& GetStatusBar() { return m_statusBar; }

    // The kind a file's extension (any case) belongs to; CMYK input profiles are not opened from a name.
    static ProfileKind KindOfFile(const char* path);
    // Opens the file in its kind's template, whose wizard runs over it; null for any other extension.
    CDocument* OpenFileByExtension(const char* path);

    // The window size that makes the client needed wide and high: each short side grown by the
    // difference and 4 pixels; the size itself when the client is large enough.
    static CSize GrownSize(CSize window, CSize client, CSize needed);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    void OnFileNew();
    void OnCmykInput();
    void OnSettings();
    // The single-colour measuring dialog of the settings' instrument.
    void OnMeasureColor();
    void FitToContent();

    CUserSettingsMgr* m_settings = nullptr;  // not owned
    ProfileKind m_current = ProfileKind::None;
    CStatusBar m_statusBar;
    std::unique_ptr<CStartWnd> m_startWnd;
    // Printer, monitor, scanner and CMYK input, in the order of ProfileKind.
    std::unique_ptr<CMultiDocTemplate> m_templates[4];
};
