// A configuration folder for the colour settings tests: seeded settings files, the seven profile folders
// below the installation's base path with generated profiles in them, a user settings manager, and a
// message recorder that stops the test at any message it was not told to expect.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "tests/colormgmt/profile_fixture.h"
#include "tests/support/temp_dir.h"

class ColorSettingsEnv {
public:
    ColorSettingsEnv() {
        CString error;
        if (!OpenSettingsFiles(&error)) throw std::runtime_error(error.c_str());
        user = std::make_unique<CUserSettingsMgr>(GetUserIniPath(), &IniFile);
        base = user->GetString(IniCpBasePath).str();
        std::filesystem::create_directories(base);
        if (!CProfPathSettings::CreateProfileFolders(base.c_str())) throw std::runtime_error("profile folders");
        WriteSrgbProfileFile(Profile(PROFILE_FOLDER_MONITOR, "monitor.icc"), "Monitor");
        WriteSrgbProfileFile(Profile(PROFILE_FOLDER_INPUT_RGB, "srgb.icc"), "Input RGB");
        WriteHeaderProfileFile(Profile(PROFILE_FOLDER_INPUT_CMYK, "coated.icc"), cmsSigOutputClass, cmsSigCmykData,
                               "Coated");
        WriteHeaderProfileFile(Profile(PROFILE_FOLDER_PRINTER, "gloss.icc"), cmsSigOutputClass, cmsSigCmykData,
                               "Photo Gloss|280");
        user->PutString(IniCpMonitor, "monitor.icc");
        user->PutString(IniCpInputRgb, "srgb.icc");
        user->PutString(IniCpInputCmyk, "coated.icc");
    }

    // A file in one of the profile folders.
    std::string Profile(const char* folder, const char* name) const {
        return BuildFileName(BuildFileName(base.c_str(), folder), name).str();
    }

    ScopedConfigHome home;
    std::unique_ptr<CUserSettingsMgr> user;
    std::string base;
    CMessageRecorder messages;

private:
    CScopedMessageService m_service{messages};
};
