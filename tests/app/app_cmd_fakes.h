// A recording stand-in for what the application commands change on the output device, and user
// settings that record every write, both into one log so that tests see the order of the changes.
#pragma once

#include "app/app_cmd_device.h"
#include "platform/base/user_settings_mgr.h"

#include <string>
#include <vector>

// Device calls that change the output append one text entry each to a log the test owns, and the
// getters answer from public members that a test sets beforehand. The settings class appends to
// the same kind of log and then carries out the real write, so comparing one vector checks the
// order across both. Both classes hold the log by reference, so it must outlive them.
class CRecordingCmdDevice : public IAppCmdDevice {
public:
    explicit CRecordingCmdDevice(std::vector<std::string>& log) : m_log(log) {}

    CString friendlyName = "Proofer";
    std::vector<CString> ditherMethods = {"Error diffusion", "Ordered"};
    bool profileLoads = true, densityLoads = true;
    CString printerProfile = "/profiles/Printer/glossy.icc";
    CString densityFile;
    int error = 0;

    bool HasDevice() override { return true; }
    int GetInkCount() override { return 4; }
    CString GetFriendlyName() override { return friendlyName; }
    CString GetPrinterProfileFile() override { return printerProfile; }
    BOOL SetPrinterProfile(const char* path) override {
        Log("profile " + std::string(path));
        return profileLoads;
    }
    CString GetDensityFile() override { return densityFile; }
    BOOL SetDensityFile(const char* path) override {
        Log("density " + std::string(path));
        // A failed load leaves a pending error besides returning false. ClearError makes no log
        // entry, so a test checks the error member to see that the caller cleared it.
        if (!densityLoads) error = 211;
        return densityLoads;
    }
    int GetError() override { return error; }
    void ClearError() override { error = 0; }
    void ReportError(int code) override { Log("report " + std::to_string(code)); }
    std::vector<CString> GetDitherMethods() override { return ditherMethods; }
    void SetDitherMethod(const char* name) override { Log("dither " + std::string(name)); }
    void SetColorLimit(int limit) override { Log("colour limit " + std::to_string(limit)); }
    void SetDriverSettings(const void*) override { Log("driver settings"); }
    void SetSharpen(int flag) override { Log("sharpen " + std::to_string(flag)); }
    void SetMirror(int flag) override { Log("mirror " + std::to_string(flag)); }
    void SetCutMode(int mode) override { Log("cut mode " + std::to_string(mode)); }
    CDeviceEnv* GetCutEnvironment() override { return nullptr; }
    CPrintDeviceHandle* GetHandle() override { return nullptr; }

private:
    void Log(std::string entry) { m_log.push_back(std::move(entry)); }
    std::vector<std::string>& m_log;
};

// Every write as "Section/Key".
class CRecordingSettings : public CUserSettingsMgr {
public:
    CRecordingSettings(const char* path, CIniFile* main, std::vector<std::string>& log)
        : CUserSettingsMgr(path, main), m_log(log) {}
    using CIniFile::PutString;
    // Logged before the write and whatever its result. Values are not in the log, so tests read
    // them back from the settings. The using declaration above keeps the base's other overloads
    // visible, which this override would otherwise hide.
    BOOL PutString(const char* section, const char* key, const char* value) override {
        m_log.push_back(std::string(section) + "/" + key);
        return CUserSettingsMgr::PutString(section, key, value);
    }

private:
    std::vector<std::string>& m_log;
};
