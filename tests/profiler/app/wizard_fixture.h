// The profiler wizard tests' world: a configuration with its profile folders, the profiler's settings
// in the application context, the language bundle and the test pages, and a message recorder that
// stops a test at any message it was not told to expect.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/base/res_chain.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "tests/colormgmt/color_settings_env.h"

enum : UINT { kPageChoice = 9001, kPageOpen = 9002, kPagePlain = 9003, kPageSave = 9004 };

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_WIZARD_TEST_BUNDLE, &error)) << error.c_str();
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
        settings.LoadSettings();
        AfxGetProfilerContext() = CProfilerContext{&settings, 0, nullptr};
    }
    void TearDown() override {
        AfxGetProfilerContext() = CProfilerContext();
        AfxGetResourceChain().Clear();
    }
    std::string DocFile(const std::string& name) const {
        return BuildFileName(settings.GetDocFolder(), name.c_str()).c_str();
    }

    ColorSettingsEnv env;
    CProfilerSettings settings{1};
};
