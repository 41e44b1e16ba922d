// The profiler's application object over a fresh configuration folder: the settings files are
// written by the test, the lock of the one running copy lives in a runtime folder of its own, and
// every message goes to a recorder that acknowledges OK boxes. A start does not wait with the splash.
#pragma once

#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ui/modal_script.h"
#include "profiler/app/profiler_app.h"
#include "tests/support/qt/pump_events.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class ProfilerAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        messages.AcknowledgeOkBoxes(true);
        AfxClearModalScripts();
        WriteMain("[Profiler]\nLanguageLibrary=huel7.dll\n");
        WriteUser("[ColorProfiles]\nBasePath=" + ConfigPath("Profiles") + "\n");
    }
    void TearDown() override {
        Exit();
        app.reset();
        PumpEvents();
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        if (m_oldRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }

    // Seeds the main settings file before the first start, so the defaults fill only the rest.
    void WriteMain(const std::string& text) { std::ofstream(home.dir().file("Orva.ini")) << text; }
    void WriteUser(const std::string& text) { std::ofstream(home.dir().file("QvUser.ini")) << text; }
    std::string ConfigPath(const std::string& name) const { return home.dir().file(name); }

    BOOL Start(std::vector<CString> args = {}) {
        if (!app) app = std::make_unique<CProfilerApp>();
        app->SetSplashPause(0);
        app->m_args = std::move(args);
        app->InitApplication();
        m_startResult = app->InitInstance();
        m_needsExit = true;
        PumpEvents();
        return m_startResult;
    }
    int Exit() {
        if (!app || !m_needsExit) return 0;
        m_needsExit = false;
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        const int code = app->ExitInstance();
        PumpEvents();
        return code;
    }
    std::vector<std::string> StopTexts() const {
        std::vector<std::string> texts;
        for (const CMessageRequest& request : messages.Asked())
            if (request.Icon() == MB_ICONSTOP) texts.push_back(request.text.str());
        return texts;
    }

    ScopedConfigHome home;
    CMessageRecorder messages;
    std::unique_ptr<CProfilerApp> app;

private:
    CScopedMessageService m_service{messages};
    TempDir m_runtime;
    std::string m_oldRuntime;
    BOOL m_startResult = FALSE;
    bool m_needsExit = false;
};
