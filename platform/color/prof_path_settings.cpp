// The shared settings base: entries, profile folders, the monitor colour link and resource copies.
#include "platform/color/prof_path_settings.h"

#include <cstring>
#include <filesystem>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/mdl_color_link.h"
#include "resources/common/color_settings_ids.h"

// A non-zero quiet suppresses the message boxes only; failures are still recorded and returned.
CProfPathSettings::CProfPathSettings(int quiet) : m_quiet(quiet) {}

CProfPathSettings::~CProfPathSettings() = default;

// Null while no user settings are set; unlike UserIni, this does not fall back to the main
// settings file.
CIniFile* CProfPathSettings::GetIniFile() { return m_userSettings; }

CIniFile& CProfPathSettings::UserIni() {
    if (m_userSettings) return *m_userSettings;
    return IniFile;
}

void CProfPathSettings::SetIniFileName(const char* path) { IniFile.SetFileName(path); }

CString CProfPathSettings::ProfileFolder(const char* name) const { return BuildFileName(m_basePath, name); }
CString CProfPathSettings::GetInputRgbFolder() { return ProfileFolder(PROFILE_FOLDER_INPUT_RGB); }
CString CProfPathSettings::GetDocFolder() const { return ProfileFolder(PROFILE_FOLDER_DOC); }
CString CProfPathSettings::GetPrinterFolder() const { return ProfileFolder(PROFILE_FOLDER_PRINTER); }
CString CProfPathSettings::GetMonitorFolder() const { return ProfileFolder(PROFILE_FOLDER_MONITOR); }
CString CProfPathSettings::GetInputCmykFolder() const { return ProfileFolder(PROFILE_FOLDER_INPUT_CMYK); }
CString CProfPathSettings::GetPsRenderFolder() const { return ProfileFolder(PROFILE_FOLDER_PS_RENDER); }
CString CProfPathSettings::GetDensityFolder() const { return ProfileFolder(PROFILE_FOLDER_DENSITY); }

void CProfPathSettings::LoadSettings() {
    CIniFile& user = UserIni();
    // The base folder has to be read first, because the folder getters used below build on
    // m_basePath.
    m_basePath = user.GetString(IniCpBasePath);
    m_monitorName = user.GetString(IniCpMonitor);
    m_monitorPath = BuildFileName(GetMonitorFolder(), m_monitorName);
    m_inputRgbName = user.GetString(IniCpInputRgb);
    m_inputRgbPath = BuildFileName(GetInputRgbFolder(), m_inputRgbName);
    m_inputCmykName = user.GetString(IniCpInputCmyk);
    m_inputCmykPath = BuildFileName(GetInputCmykFolder(), m_inputCmykName);
    m_colorimeterPort = user.GetString(IniColorimeterPort);
    m_colorimeterId = user.GetInt(IniColorimeterID);
    m_colorimeterNoBeep = user.GetInt(IniColorimeterNoBeep);
    // Read from the main settings file even when user settings are set, unlike the entries above.
    m_gretagConsistency = IniFile.GetInt(IniGretagConsistency);
}

void CProfPathSettings::LoadAll() {
    // The settings come first, because the monitor link is made from the name and base folder they
    // supply.
    LoadSettings();
    LoadMonitorColorLink();
    LoadUserBundle();
}

void CProfPathSettings::LoadUserBundle() {
    // Dropped before the entry is read, so an empty entry or a failed load leaves no bundle rather
    // than the previous one.
    m_udefRes.reset();
    m_udefResName = IniFile.GetString(IniUdefRes);
    if (m_udefResName.IsEmpty()) return;
    std::string path = ResolveBundlePath(m_udefResName, DefaultBundleFolder());
    auto bundle = std::make_shared<CResFile>();
    if (bundle->LoadFile(path)) {
        m_udefRes = std::move(bundle);
        return;
    }
    if (m_quiet) return;
    CMessageRequest request;
    request.stringId = IDS_USER_BUNDLE_MISSING;
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.helpId = IDS_USER_BUNDLE_MISSING;
    // The text comes from a bundle, so the path is put in by replacement, never as a printf format.
    CString text = LoadResString(IDS_USER_BUNDLE_MISSING);
    if (!text.IsEmpty()) {
        text.Replace("%s", path.c_str());
        request.text = text;
    }
    ShowMessage(request);
}

void CProfPathSettings::SetBasePath(const char* path) {
    m_basePath = path ? path : "";
    UserIni().PutString(IniCpBasePath, m_basePath);
}

// With base folder /p, the monitor path /tmp/a.icc is kept as the name a.icc and the full path
// /p/Monitor/a.icc; the file itself is not copied there. A null path stores an empty name.
void CProfPathSettings::StoreProfileName(const char* path, const CString& folder, const _INIENTRY& entry,
                                         CString& name, CString& fullPath) {
    name = SplitFileName(path ? path : "");
    fullPath = BuildFileName(folder, name);
    UserIni().PutString(entry, name);
}

void CProfPathSettings::SetMonitorProfile(const char* path) {
    StoreProfileName(path, GetMonitorFolder(), IniCpMonitor, m_monitorName, m_monitorPath);
    // A profile chosen again is tried and reported afresh.
    m_monitorFailed = false;
    m_failedMonitorPath.Empty();
    LoadMonitorColorLink();
}

void CProfPathSettings::SetInputRgbProfile(const char* path) {
    StoreProfileName(path, GetInputRgbFolder(), IniCpInputRgb, m_inputRgbName, m_inputRgbPath);
}

void CProfPathSettings::SetInputCmykProfile(const char* path) {
    StoreProfileName(path, GetInputCmykFolder(), IniCpInputCmyk, m_inputCmykName, m_inputCmykPath);
}

// Nothing is written to the settings, so the next LoadSettings brings the stored profile back.
void CProfPathSettings::SwitchInputCmykProfile(const char* path) {
    m_inputCmykName = SplitFileName(path ? path : "");
    m_inputCmykPath = BuildFileName(GetInputCmykFolder(), m_inputCmykName);
}

void CProfPathSettings::SetColorimeterPort(const char* port) {
    m_colorimeterPort = port ? port : "";
    UserIni().PutString(IniColorimeterPort, m_colorimeterPort);
}

void CProfPathSettings::SetColorimeterId(int id) {
    m_colorimeterId = id;
    UserIni().PutInt(IniColorimeterID, id);
}

void CProfPathSettings::SetColorimeterNoBeep(int noBeep) {
    m_colorimeterNoBeep = noBeep;
    UserIni().PutInt(IniColorimeterNoBeep, noBeep);
}

// Works from the current base folder and name, not from m_monitorPath, and either installs a fully
// prepared link or records the path as failed for GetMonitorColorLink.
BOOL CProfPathSettings::LoadMonitorColorLink() {
    CString path = BuildFileName(GetMonitorFolder(), m_monitorName);
    // The old link goes even when the new one fails, so a pointer obtained earlier from
    // GetMonitorColorLink is dangling after this call.
    m_monitorLink.reset();
    // Joined to an empty name the folder stands alone, so "no file part" is read off the name.
    bool named = !SplitFileName(m_monitorName).IsEmpty();
    if (named) {
        std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
        // The link goes from Lab to the monitor's RGB, three channels each, and is kept only when
        // both steps succeed; otherwise it is destroyed at the end of the block.
        if (link && link->AddProfile(path, LINK_ROLE_DESTINATION) &&
            link->Prepare(LINK_FORMAT_LAB, 3, LINK_FORMAT_RGB, 3, 0)) {
            m_monitorLink = std::move(link);
            m_monitorFailed = false;
            m_failedMonitorPath.Empty();
            return TRUE;
        }
    }
    // Has to be worked out before the next two lines overwrite the failure state. If path A fails
    // twice running, only the first failure is reported; a failure of path B in between makes A
    // reported again.
    bool reported = m_monitorFailed && m_failedMonitorPath == path;
    m_monitorFailed = true;
    m_failedMonitorPath = path;
    if (!reported) Report(named ? IDS_MONITOR_PROFILE_FAILED : IDS_MONITOR_PROFILE_NONE);
    return FALSE;
}

// The failure state is left alone, so after a successful load the next GetMonitorColorLink makes
// the link again.
void CProfPathSettings::ReleaseMonitorColorLink() { m_monitorLink.reset(); }

// Makes the link on demand. A remembered failure counts only for the same path, so a changed
// folder or name leads to a new attempt.
CMdlColorLink* CProfPathSettings::GetMonitorColorLink() {
    if (!m_monitorLink) {
        bool sameFailure = m_monitorFailed && m_failedMonitorPath == BuildFileName(GetMonitorFolder(), m_monitorName);
        if (!sameFailure) LoadMonitorColorLink();
    }
    return m_monitorLink.get();
}

void CProfPathSettings::Report(unsigned stringId) {
    if (!m_quiet) AfxMessageBox(stringId, MB_OK | MB_ICONINFORMATION);
}

// The bundle is searched only when the chain has no such entry; an entry found in the chain
// without data gives null and size 0.
std::unique_ptr<BYTE[]> CProfPathSettings::LoadResourceData(const CResId& name, const CResId& type, size_t* size) {
    if (size) *size = 0;
    ResBytes bytes;
    if (CResLocation found = AfxGetResourceChain().Find(type, name)) {
        bytes = found.Data();
    } else if (m_udefRes) {
        if (const CResEntry* entry = m_udefRes->Find(type, name)) bytes = m_udefRes->Data(*entry);
    }
    if (bytes.empty()) return nullptr;
    // The buffer can stay uninitialised because the copy fills all of it.
    auto copy = std::make_unique_for_overwrite<BYTE[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    if (size) *size = bytes.size();
    return copy;
}

std::unique_ptr<BYTE[]> CProfPathSettings::LoadResourceCopy(unsigned id, unsigned type, size_t* size) {
    // Both numbers are cut to 16 bits, so 65537 would look up 1.
    return LoadResourceData(CResId(static_cast<uint16_t>(id)), CResId(static_cast<uint16_t>(type)), size);
}

int CProfPathSettings::CreateProfileFolders(const char* base) {
    for (const char* name : PROFILE_FOLDERS) {
        std::filesystem::path folder(BuildFileName(base ? base : "", name).str());
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) continue;
        // Makes one level only, so a missing base folder fails at the first name.
        if (!std::filesystem::create_directory(folder, ec) || ec) return 0;
    }
    return 1;
}
