// The layout program's application object over a test device and a fresh configuration folder: the
// device answers per print environment, the settings files are written by the test, and every
// question goes to a recorder.
#pragma once

#include "app/app_services.h"
#include "app/orva_app.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ui/view.h"
#include "tests/support/qt/pump_events.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// What the device of one print environment reports.
struct CFakeDriver {
    // Zero means no error. Tests fill this struct as a list, so the order of the fields matters:
    // {202, 360, 360, {3000, 0}}.
    int error = 0;
    double resolutionX = 360, resolutionY = 360;
    CPrintSize maxSize{3000, 0};
};

// Answers from the driver entry that was copied at the last Open. Changes made to drivers while it
// is open show only after Close and the next Open.
class CFakeAppDevice : public IAppDevice {
public:
    std::map<std::string, CFakeDriver> drivers;
    std::vector<std::string> calls;
    std::vector<int> reported;
    std::string current;
    CFakeDriver state;
    bool open = false;

    void Open(CDeviceEnv* environment) override {
        if (open) return;
        auto* env = dynamic_cast<CPrintEnv*>(environment);
        current = env ? env->GetName().str() : "";
        auto found = drivers.find(current);
        // A name without an entry still opens, but with error 202 and zero resolution.
        state = found == drivers.end() ? CFakeDriver{202, 0, 0, {}} : found->second;
        open = true;
        calls.push_back("open " + current);
    }
    void Close() override {
        open = false;
        calls.push_back("close");
    }
    int GetError() override { return state.error; }
    // Clears the copy only: the entry in drivers keeps its code, so opening again brings the error
    // back.
    void ClearError() override {
        state.error = 0;
        calls.push_back("clear");
    }
    void ForgetPrinterProfile() override { calls.push_back("forget profile"); }
    double GetResolutionX() override { return state.resolutionX; }
    double GetResolutionY() override { return state.resolutionY; }
    CPrintSize GetMaxPrintSize() override { return state.maxSize; }
    bool HasCutDevice() override { return false; }
    CCutMargins GetCutMargins() override { return {}; }
    int GetMarkLength(CImpLibMgr*, double, double) override { return 0; }
    void ReportError(int code) override { reported.push_back(code); }
    CPrintDeviceHandle* GetHandle() override { return nullptr; }
};

// Records the files it is asked to open instead of opening them, when asked to.
class CTestOrvaApp : public COrvaApp {
public:
    explicit CTestOrvaApp(std::unique_ptr<IAppDevice> device) : COrvaApp(std::move(device)) {}
    CDocument* OpenDocumentFile(const char* path) override {
        if (!recordOpens) return COrvaApp::OpenDocumentFile(path);
        opened.push_back(path);
        return nullptr;
    }
    bool recordOpens = false;
    std::vector<std::string> opened;
};

class CTestJobView : public CView {
    DECLARE_DYNCREATE(CTestJobView)
public:
    void OnDraw(CDC*) override {}
};

class OrvaAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        m_oldRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        auto fake = std::make_unique<CFakeAppDevice>();
        // The fake moves into the application at the first Start; this raw pointer keeps it
        // reachable, but only as long as that application lives.
        device = fake.get();
        device->drivers["Proofer"] = CFakeDriver{0, 360, 360, {3000, 0}};
        m_fake = std::move(fake);
        COrvaAppServices services;
        services.jobViewClass = RUNTIME_CLASS(CTestJobView);
        SetOrvaAppServices(services);
        // A fresh configuration has no monitor profile, which start-up tells in an OK box.
        messages.AcknowledgeOkBoxes(true);
        WriteMain("[Program]\nLanguageLibrary=qvui7.dll\n");
        WriteUser("[User]\nPrintEnvironment=Proofer\n");
    }
    // The application goes first, while the message recorder, the services and the configuration
    // folder still exist; members declared after app would otherwise be destroyed before it. Only
    // then are the services and the environment variable put back.
    void TearDown() override {
        Exit();
        app.reset();
        PumpEvents();
        SetOrvaAppServices({});
        if (m_oldRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }

    void WriteMain(const std::string& text) { Write("Orva.ini", text); }
    void WriteUser(const std::string& text) { Write("QvUser.ini", text); }
    void Write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // Start reads it.
        std::ofstream(m_home.dir().file(name)) << text;
    }
    std::string UserEntry(const char* section, const char* key) {
        // Opens the file anew on each call, so it shows what has been written out, not what the
        // program holds in memory.
        return CIniFile(m_home.dir().file("QvUser.ini").c_str()).GetString(section, key, "").str();
    }

    // Makes the application (once) and runs its start-up.
    BOOL Start(std::vector<CString> args = {}) {
        // m_fake is empty after the first call; a test that resets app must supply a new one
        // itself.
        if (!app) app = std::make_unique<CTestOrvaApp>(std::move(m_fake));
        app->m_args = std::move(args);
        app->InitApplication();
        m_startResult = app->InitInstance();
        // Set after a failed start too, because what was set up by then must still be released by
        // Exit.
        m_needsExit = true;
        PumpEvents();
        return m_startResult;
    }
    // The texts of the boxes shown with a stop icon.
    std::vector<std::string> StopTexts() const {
        std::vector<std::string> texts;
        for (const CMessageRequest& request : messages.Asked())
            if (request.Icon() == MB_ICONSTOP) texts.push_back(request.text.str());
        return texts;
    }
    // Runs ExitInstance once per Start: a second call, such as TearDown's after the test's own,
    // returns 0 without doing anything. A frame left by a failed start is destroyed first.
    int Exit() {
        if (!app || !m_needsExit) return 0;
        m_needsExit = false;
        if (app->m_pMainWnd && !m_startResult) app->m_pMainWnd->DestroyWindow();
        int code = app->ExitInstance();
        PumpEvents();
        return code;
    }

    CFakeAppDevice* device = nullptr;
    std::unique_ptr<CTestOrvaApp> app;
    CMessageRecorder messages;

private:
    ScopedConfigHome m_home;
    TempDir m_runtime;
    std::string m_oldRuntime;
    // Built from messages, so it must be declared after it; it is then also destroyed before it.
    CScopedMessageService m_messages{messages};
    std::unique_ptr<CFakeAppDevice> m_fake;
    bool m_needsExit = false;
    BOOL m_startResult = FALSE;
};
