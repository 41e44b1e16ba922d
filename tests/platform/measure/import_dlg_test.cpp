// The picture open dialog: its filter and the folder it keeps.
#include "platform/measure/import_dlg.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/image/import_registry.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Each list is brought to a single closing bar before joining, and one more bar ends the result. A
// caller's filter that already ends in two bars therefore gains none, and if both lists are empty
// or null the result is empty, without any bar.
TEST(ImportDlg, JoinsTheCallersFilterWithTheImporters) {
    struct Case {
        const char* caller;
        const char* importers;
        const char* joined;
    } cases[] = {
        {"Pictures (*.tif)|*.tif|", "Raw (*.raw)|*.raw|", "Pictures (*.tif)|*.tif|Raw (*.raw)|*.raw||"},
        {"Pictures (*.tif)|*.tif||", "", "Pictures (*.tif)|*.tif||"},
        {"", "Raw (*.raw)|*.raw|", "Raw (*.raw)|*.raw||"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImportDlg::JoinFilters(c.caller, c.importers), c.joined) << (c.caller ? c.caller : "null");
}

// The dialog service and the import registry are set for the whole process. Both are reset after
// each test, as the registry is a member and would leave a dangling pointer.
class ImportDlgRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto service = std::make_unique<CScriptedDialogService>();
        // Ownership moves to the process in the next step; the plain pointer is kept to script
        // answers and read requests, and is valid only until TearDown.
        m_service = service.get();
        AfxSetDialogService(std::move(service));
        AfxSetImportRegistry(&m_registry);
    }
    void TearDown() override {
        AfxSetImportRegistry(nullptr);
        AfxSetDialogService(nullptr);
    }

    TempDir m_dir;
    // Needs the path of the temporary folder, so it must stay declared after it.
    CIniFile m_settings{m_dir.file("user.ini").c_str()};
    CImpLibMgr m_registry{nullptr};
    CScriptedDialogService* m_service = nullptr;
};

TEST_F(ImportDlgRunTest, StartsInTheKeptFolderUnlessToldAndKeepsTheChosenOne) {
    m_settings.PutString(IniImportDlgFolder, "/kept");
    CImportDlg first(&m_settings, "a.tif", "Pictures|*.tif|", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr);
    m_service->AnswerFile({"/chosen/b.tif"});
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetPathName(), "/chosen/b.tif");
    // After OK only the folder part of the chosen path is kept: "/chosen/b.tif" leaves "/chosen".
    EXPECT_EQ(m_settings.GetString(IniImportDlgFolder), "/chosen");

    CImportDlg second(&m_settings, nullptr, "Pictures|*.tif|", OFN_HIDEREADONLY, TRUE, nullptr);
    // A folder set by the caller goes before the kept one, which by now is "/chosen".
    second.SetInitialDir("/given");
    m_service->CancelFile();
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(m_settings.GetString(IniImportDlgFolder), "/chosen") << "a cancel keeps the folder";

    // Both dialogs reached the service, the cancelled one too, and their requests stand in the
    // order of the calls.
    ASSERT_EQ(m_service->Requests().size(), 2u);
    const CFileRequest& a = m_service->Requests()[0].file;
    EXPECT_EQ(a.initialDir, "/kept");
    EXPECT_EQ(a.fileName, "a.tif");
    EXPECT_EQ(a.filter, "Pictures|*.tif||");
    EXPECT_EQ(a.flags & OFN_FILEMUSTEXIST, DWORD(OFN_FILEMUSTEXIST));
    EXPECT_EQ(m_service->Requests()[1].file.initialDir, "/given");
}

}  // namespace
