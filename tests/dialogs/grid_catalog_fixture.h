// The colour-grid tests' settings: a settings object of their own over temporary INI files, and the
// test catalogue's bundle alone in the resource chain (the process chain comes back afterwards).
#pragma once

#include <gtest/gtest.h>

#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

class GridCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedChain = AfxGetResourceChain();
        AfxGetResourceChain() = CResourceChain();
        CString error;
        ASSERT_TRUE(AfxGetResourceChain().AddFile(GRID_CATALOG_TEST_BUNDLE, &error)) << error.c_str();
        // The dialogs' templates and captions come after the test charts.
        ASSERT_TRUE(AfxGetResourceChain().AddFile(ProgramBundlePath("qvui7"), &error)) << error.c_str();
        m_messages.AcknowledgeOkBoxes(true);
        m_settings.SetIniFileName(m_dir.file("Orva.ini").c_str());
        m_settings.SetUserSettings(&m_user);
        m_settings.Init();
        m_settings.GetUnitTable()->SetResolution(360);  // the job resolution the program sets
    }
    void TearDown() override { AfxGetResourceChain() = m_savedChain; }

    TempDir m_dir;
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CUserSettingsMgr m_user{m_dir.file("QvUser.ini").c_str(), &m_main};
    CAppSettings m_settings{1};
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
    CResourceChain m_savedChain;
};
