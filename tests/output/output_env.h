// A configuration for the output tests: settings files in a fresh configuration folder, the profile folders,
// a user settings manager with one print environment section, and helpers to point it at fixture plug-ins.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colormgmt/app_settings.h"
#include "colormgmt/perf_test_level.h"
#include "platform/base/config_folder.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "tests/support/temp_dir.h"

inline std::string FixturePath(const char* name) {
    return std::string(CALDERINE_FIXTURE_DIR) + "/" + name + ".so";
}

// The constructor leaves a setup that a CJetDevice can be built from; tests then change entries
// with Put or SetDither before they build the device. It writes process-wide state (IniFile, the
// application settings, the performance level), so a second live instance would replace the first
// one's settings.
class OutputEnv {
public:
    OutputEnv() {
        CString error;
        // The settings files come first, because the manager and the dither entry below are built
        // on IniFile; a failure throws instead of leaving half an environment.
        if (!OpenSettingsFiles(&error)) throw std::runtime_error(error.c_str());
        user = std::make_unique<CUserSettingsMgr>(GetUserIniPath(), &IniFile);
        base = home.dir().file("profiles");
        std::filesystem::create_directories(base);
        CProfPathSettings::CreateProfileFolders(base.c_str());
        GetAppSettings().SetUserSettings(user.get());
        GetAppSettings().SetBasePath(base.c_str());
        env = std::make_unique<CDeviceEnv>(user.get(), "TestPrinter");
        record = home.dir().file("record.txt");
        Put("DriverLib", FixturePath("fixture_driver"));
        Put("RecordFile", record);
        // Indexes 0 to 3 map to themselves under both keys.
        for (int j = 0; j < 4; ++j) {
            env->PutIndexedInt(PrEnv_Col, j, j);
            env->PutIndexedInt(PrEnv_LogCol, j, j);
        }
        SetDither("s1 t1");
        SetPerfTestLevel(0);
    }
    // The application settings were given a raw pointer to user, so it is taken back before the
    // members are destroyed.
    ~OutputEnv() {
        GetAppSettings().SetUserSettings(nullptr);
        SetPerfTestLevel(0);
    }

    void Put(const char* key, const std::string& value) { env->GetSettings()->PutString("TestPrinter", key, value.c_str()); }
    void Put(const char* key, int value) { Put(key, std::to_string(value)); }
    // One method "Fix" of the fixture dither with these parameters (and the record file).
    void SetDither(const std::string& parameters, const char* library = "fixture_dither") {
        // Emptying the section first leaves Fix as its one method. By default the value is the
        // library path, then ",rec=", the dither record path, a space and "s1 t1".
        IniFile.DeleteSection("DitherLibs");
        IniFile.PutString("DitherLibs", "Fix",
                          (FixturePath(library) + ",rec=" + ditherRecord() + " " + parameters).c_str());
    }
    std::string ditherRecord() const { return home.dir().file("dither.txt"); }
    std::string Density(const char* name) const { return base + "/Density/" + name; }
    std::string Printer(const char* name) const { return base + "/Printer/" + name; }

    // A file that does not exist reads as no lines, so a test can expect an empty list when
    // nothing was recorded.
    static std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Calls() const { return Lines(record); }
    std::vector<std::string> DitherCalls() const { return Lines(ditherRecord()); }
    void ClearRecords() const {
        std::remove(record.c_str());
        std::remove(ditherRecord().c_str());
    }

    // Declaration order matters: members are destroyed from the bottom up, so env goes before the
    // user manager it was given, and the configuration folder goes last.
    ScopedConfigHome home;
    std::unique_ptr<CUserSettingsMgr> user;
    std::unique_ptr<CDeviceEnv> env;
    std::string base;
    std::string record;
};

// The recorded lines that start with the prefix.
inline std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}
