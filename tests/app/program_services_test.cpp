// The program's start-up services point at the parts that exist.
#include "app/program_services.h"

#include "app/app_services.h"
#include "app/about_dlg.h"
#include "app/child_frame.h"
#include "app/color_grid_job.h"
#include "app/image_browse.h"
#include "app/image_info_sheets.h"
#include "app/info_dialogs.h"
#include "app/image_locator.h"
#include "app/import_dlg.h"
#include "app/item_choice_binding.h"
#include "app/print_info_device.h"
#include "dialogs/settings_dialogs.h"
#include "dialogs/tool_wnd.h"
#include "app/job_doc_services.h"
#include "app/job_shell.h"
#include "app/job_view.h"
#include "app/sub_images.h"
#include "app/tiff_export.h"
#include "app/tiff_export_service.h"
#include "platform/base/runtime_class.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramServices, TheSplashTheJobFrameTheItemChoiceThePostScriptImageTheLocatorAndTheShellAreInstalled) {
    // The services are process-wide, so they are copied by value before the install overwrites
    // them; a reference would show the new ones at the end.
    const COrvaAppServices previous = GetOrvaAppServices();
    IItemChoice* previousChoice = GetItemChoice();
    const CJobDocServices previousDocServices = GetJobDocServices();
    IJobShell* previousShell = AfxGetJobShell();
    IJobOutputDialogs* previousOutputDialogs = GetJobOutputDialogs();
    const CSettingsDialogs previousDialogs = GetSettingsDialogs();

    InstallProgramServices();
    const COrvaAppServices& services = GetOrvaAppServices();
    EXPECT_TRUE(services.enableSplash && services.showSplash && services.filterSplashInput);
    EXPECT_EQ(services.jobFrameClass, RUNTIME_CLASS(CChildFrame));
    EXPECT_EQ(services.jobViewClass, RUNTIME_CLASS(CJobView));
    EXPECT_EQ(GetItemChoice(), GetItemChoiceDialog());
    // The class is looked up by its registered name, so the check needs no header but does need
    // the class to be registered in the running program.
    EXPECT_NE(CRuntimeClass::FromName("CCombiBitim"), nullptr);
    EXPECT_EQ(GetJobDocServices().locateImageFile, &LocateImageFile);
    ASSERT_NE(GetJobDocServices().missingFonts, nullptr);
    // One name that must count as present is mixed with one that can't exist; the answer has to
    // hold just the second, which rules out a service that reports nothing or everything.
    const std::vector<CString> missing =
        GetJobDocServices().missingFonts({CString("Helvetica"), CString("NoSuchFont-Anywhere")});
    EXPECT_EQ(missing, std::vector<CString>{CString("NoSuchFont-Anywhere")});
    EXPECT_NE(AfxGetJobShell(), nullptr);
    EXPECT_EQ(GetExportTiff(), &ExportTiff);
    // Setting an empty factory hands back the installed one, so this call both fetches the factory
    // for the check and removes it. That is why it is missing from the clean-up below.
    ImageDialogFactory importDialog = SetImageDialogFactory({});
    ASSERT_TRUE(importDialog);
    // The factory has to build the program's own dialog type, so the result is tested by
    // dynamic_cast and not just for being non-null.
    EXPECT_NE(dynamic_cast<orva::CImportDlg*>(importDialog("a.tif", "All|*||", 0, nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<CInfoSheets*>(GetImageInfoSheets()), nullptr);
    EXPECT_NE(dynamic_cast<CPrintInfoDialogs*>(GetJobOutputDialogs()), nullptr);
    EXPECT_EQ(AfxGetVersionTable(), &GetQvUi7VersionTable());
    EXPECT_TRUE(services.choosePrintEnv && services.startCommandChannel);
    EXPECT_TRUE(GetSettingsDialogs().runAbout);
    EXPECT_TRUE(GetSettingsDialogs().runCutDialog);
    EXPECT_TRUE(GetSettingsDialogs().printColorGrids);
    // A device made on the spot sees the installed function because SetApplyPrintRecord is static
    // and its setting is shared by the instances.
    EXPECT_TRUE(CAppPrintInfoDevice().CanApplyPrintRecord());

    // Services that were saved above get their old value back; those without a saved value are
    // cleared to null or an empty function, so later tests in this process don't meet the
    // program's own parts.
    SetItemChoice(previousChoice);
    SetJobDocServices(previousDocServices);
    AfxSetJobShell(previousShell);
    SetExportTiff(nullptr);
    SetImageInfoSheets(nullptr);
    SetJobOutputDialogs(previousOutputDialogs);
    AfxSetVersionTable(nullptr);
    SetGridSetSource({});
    SetSettingsDialogs(previousDialogs);
    CAppPrintInfoDevice::SetApplyPrintRecord({});
    SetToolItemDrawer(nullptr);
    SetOrvaAppServices(previous);
}

}  // namespace
