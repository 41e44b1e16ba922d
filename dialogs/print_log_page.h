// CPrintLogPage: the options page that switches the print log on or off, chooses its file, opens it in
// a viewer program and moves it to the trash. The viewer is a program started with the log's path as
// its one argument (never through a shell), in the log's folder; it is remembered once it started.
#pragma once

#include "dialogs/options_page.h"

#include <functional>

class CPrintLogPage : public COptionsPage {
public:
    explicit CPrintLogPage(const COptionsValues& values);
    ~CPrintLogPage() override;
    void Store(COptionsValues& values) const override;

    // Starts program with the one argument in folder; false when it could not be started.
    using ViewerStart = std::function<bool(const CString& program, const CString& argument, const CString& folder)>;
    // Returns the previous one; an empty one restores the detached process start.
    static ViewerStart SetViewerStart(ViewerStart start);
    static const char* DefaultViewer() { return "xdg-open"; }

    int m_logOn = 0;
    CString m_path;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    void SetLogging(int on);
    void UpdateFileButtons();
    void OnLogOnOff();
    void OnChooseFile();
    void OnView();
    void OnDelete();
    bool LogFileExists() const;
};
