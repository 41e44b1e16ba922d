/*
 * Exports a CMYK input document through a scripted dialog service that answers the file dialog in
 * place of a user. One document goes through three exports: a path that can be written, a
 * cancelled dialog and a path in a missing folder. The return value, the file on disk and the
 * recorded requests and messages tell the outcomes apart.
 */
#include "profiler/app/cmyk_mft_export.h"

#include <filesystem>
#include <memory>

#include "platform/ui/dialog_service.h"
#include "profiler/engine/prof_docs.h"
#include "tests/profiler/app/wizard_fixture.h"

namespace {

using CmykMftExportTest = WizardTest;

TEST_F(CmykMftExportTest, WritesTheChosenFileAndReportsAFailedExport) {
    CCmykInputProfDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto owned = std::make_unique<CScriptedDialogService>();
    // Taken before the move below, which leaves owned empty; the scripted answers are still added
    // through it.
    CScriptedDialogService& files = *owned;
    AfxSetDialogService(std::move(owned));
    const std::string good = BuildFileName(settings.GetInputCmykFolder(), "corners.mft").c_str();
    const std::string bad = BuildFileName(settings.GetInputCmykFolder(), "missing/corners.mft").c_str();
    // Answers are used in call order, one for each export below.
    files.AnswerFile({CString(good)});
    files.CancelFile();
    files.AnswerFile({CString(bad)});

    EXPECT_EQ(ExportCmykMftAs(doc, nullptr), 1);
    EXPECT_GT(std::filesystem::file_size(good), 0u);
    ASSERT_EQ(files.Requests().size(), 1u);
    const CFileRequest& asked = files.Requests()[0].file;
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(std::string(asked.fileName.c_str()), "CmykToRgb");
    EXPECT_EQ(std::string(asked.filter.c_str()), "CmykToBgr-Mft (*.mft)|*.mft||");
    EXPECT_EQ(asked.flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST), DWORD(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));

    EXPECT_EQ(ExportCmykMftAs(doc, nullptr), 0);  // cancelled: nothing asked, nothing written
    env.messages.ExpectText("MftFuncExport", IDOK);
    EXPECT_EQ(ExportCmykMftAs(doc, nullptr), 0);
    EXPECT_EQ(std::string(env.messages.Asked().back().caption.c_str()), "Error");
    EXPECT_EQ(env.messages.Asked().back().Icon(), MB_ICONEXCLAMATION);
    AfxSetDialogService(nullptr);
}

}  // namespace
