// The set-up the tune previews and the colour adaptation sheet share: the program's strings, fixed
// metrics, a profile folder of the test's own with an sRGB monitor profile, an sRGB camera profile and
// a CMYK printer profile made with lcms2 (the current printer's through the settings hook), a BMP
// snapshot, the RGB image profile of the camera, and message boxes answered OK.
#pragma once

#include "colormgmt/app_settings.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "platform/image/import_registry.h"
#include "platform/image/imp_lib_mgr.h"
#include "platform/ui/metrics_service.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/bmp_file.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

class TuneFixture : public ::testing::Test {
protected:
    static std::array<std::uint8_t, 3> Pattern(int x, int y) {
        return {std::uint8_t(200 - 3 * x), std::uint8_t(60 + 2 * y), 40};
    }

    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        AfxSetImportRegistry(&m_registry);
        std::filesystem::create_directories(m_base);
        CProfPathSettings::CreateProfileFolders(m_base.c_str());
        GetAppSettings().SetUserSettings(&m_usm);
        GetAppSettings().SetBasePath(m_base.c_str());
        WriteSrgbProfile(m_base + "/Monitor/monitor.icm");
        WriteSrgbProfile(m_dir.file("camera.icm"));
        WriteCmykPrinterProfile(m_dir.file("printer.icm"));
        GetAppSettings().SetMonitorProfile((m_base + "/Monitor/monitor.icm").c_str());
        ASSERT_TRUE(m_printer.LoadIccFile(m_dir.file("printer.icm").c_str()));
        CSettingsDialogs dialogs = GetSettingsDialogs();
        dialogs.currentPrinterProfile = [this]() -> const CProfileBase* { return &m_printer; };
        m_oldDialogs = SetSettingsDialogs(dialogs);
        WriteBmp24(m_picture, 40, 30, Pattern);
        m_messages.AcknowledgeOkBoxes(true);
        m_rgb.SetRgb(3);
        ASSERT_TRUE(m_rgb.LoadIccFile(m_dir.file("camera.icm").c_str()));
    }
    void TearDown() override {
        SetSettingsDialogs(m_oldDialogs);
        GetAppSettings().SetMonitorProfile("");
        GetAppSettings().SetUserSettings(nullptr);
        AfxSetImportRegistry(nullptr);
        AfxSetMetrics(nullptr);
    }

    TempDir m_dir;
    std::string m_base = m_dir.file("profiles");
    std::string m_picture = m_dir.file("photo.bmp");
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CUserSettingsMgr m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    CPrinterProfile m_printer{4};
    CImageProfile m_rgb;
    CSettingsDialogs m_oldDialogs;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
    CImpLibMgr m_registry{nullptr};
};
