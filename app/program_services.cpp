/*
 * Connects the program's parts by handing each one the functions, factories and classes it calls
 * through a hook, so those parts can reach dialogs and commands without naming them.
 * InstallProgramServices makes all the connections in one run. What it installs runs later: the
 * hooks that need the application either receive it as an argument or look it up at the time of
 * the call, and those that look it up come away empty when there is none.
 */
#include "app/program_services.h"

#include "app/app_job_shell.h"
#include "app/about_dlg.h"
#include "app/app_services.h"
#include "app/child_frame.h"
#include "app/color_grid_job.h"
#include "app/crop_cmd.h"
#include "app/command_channel.h"
#include "app/grid_set_source.h"
#include "app/main_frame.h"
#include "app/orva_app.h"
#include "app/image_locator.h"
#include "app/color_adapt_cmd.h"
#include "app/image_profile_cmd.h"
#include "app/import_dlg.h"
#include "app/info_dialogs.h"
#include "app/item_choice_binding.h"
#include "app/item_draw.h"
#include "app/print_info_device.h"
#include "app/job_doc_services.h"
#include "app/job_doc.h"
#include "app/job_view.h"
#include "app/scale_cmd.h"
#include "app/snapshot_dde_client.h"
#include "app/snapshot_update_hook.h"
#include "app/sub_images.h"
#include "app/tiff_export.h"
#include "app/tiff_export_service.h"
#include "colormgmt/printer_profile.h"
#include "app/tile_cmd.h"
#include "dialogs/color_book_dlg.h"
#include "dialogs/cut_device_entries.h"
#include "dialogs/cut_dlg.h"
#include "dialogs/options_sheet.h"
#include "dialogs/print_env_dlg.h"
#include "dialogs/profile_sheet.h"
#include "dialogs/settings_dialogs.h"
#include "dialogs/tool_wnd.h"
#include "output/sheet_print_run.h"
#include "platform/ui/splash_wnd.h"
#include "postscript/combi_bitim.h"
#include "postscript/font_index.h"
#include "resources/qvui7/job_view_menu_ids.h"

#include <algorithm>
#include <cstdio>

namespace {

// The fonts of the list that the machine's font index lacks; the index is built on first use.
std::vector<CString> MissingFonts(const std::vector<CString>& fonts) {
    // Static, so later calls reuse the same index object instead of constructing another.
    static CFontIndex index;
    // GetMissingFonts works on string lists, so the vector is copied into one and the answer is
    // copied back out of the other.
    CStringList names, missing;
    for (const CString& font : fonts) names.AddTail(font);
    index.GetMissingFonts(names, missing);
    std::vector<CString> result;
    // GetNext returns the string at pos and moves pos on; pos becomes null after the last one. An
    // empty list starts with null and so gives an empty result.
    for (POSITION pos = missing.GetHeadPosition(); pos;) result.push_back(missing.GetNext(pos));
    return result;
}

// The print environments dialog on the program's settings and device.
BOOL ChoosePrintEnv(const CString& current, CString& name) {
    // Without an application or its user settings there is nothing to choose from. That case and
    // Cancel both return FALSE and leave name as the caller had it; name is written only after OK.
    COrvaApp* app = GetOrvaApp();
    if (!app || !app->GetUserSettings()) return FALSE;
    CPrintEnvDlg dlg(*app->GetUserSettings(), app->GetDevice().GetHandle(), app->m_pMainWnd);
    // m_chosen carries the name both ways: the current one goes in before DoModal and the choice
    // is read from it afterwards.
    dlg.m_chosen = current;
    if (dlg.DoModal() != IDOK) return FALSE;
    name = dlg.m_chosen;
    return TRUE;
}

// The parts a colour command may apply to: the embedded images of a composite PostScript image.
std::vector<CAbstImg*> ListImageParts(CAbstImg& image) {
    // The part list can hold null entries. std::remove moves the others forward in their order and
    // erase cuts off the rest, so a, null, b becomes a, b and users of the list need no null test.
    std::vector<CAbstImg*> parts = CImageProfileCmd::PartImages(image);
    parts.erase(std::remove(parts.begin(), parts.end(), nullptr), parts.end());
    return parts;
}

}  // namespace

void InstallProgramServices() {
    // The three service structs in this function are handled alike: a copy is fetched, some fields
    // are changed and the copy is set back. Fields not assigned here keep their earlier values,
    // and an assignment has no effect until the matching Set call.
    COrvaAppServices services = GetOrvaAppServices();
    services.enableSplash = [](bool enabled) { CSplashWnd::SetEnabled(enabled); };
    services.showSplash = [](CWnd* owner) { CSplashWnd::ShowOver(owner); };
    services.filterSplashInput = [](MSG* message) { return CSplashWnd::FilterInput(message); };
    services.startCommandChannel = [](COrvaApp& app) {
        // The cast is unchecked, so the main window must already exist as a CMainFrame when this
        // service is called.
        auto channel = std::make_unique<CCommandChannel>(static_cast<CMainFrame*>(app.m_pMainWnd));
        CString error;
        // Without it the program runs on; other programs just cannot reach it.
        if (!channel->Start(&error)) std::fprintf(stderr, "qvui7: no command channel: %s\n", error.c_str());
        // Returned even when Start failed; the caller receives ownership either way.
        return channel;
    };
    services.choosePrintEnv = &ChoosePrintEnv;
    // The return type is spelled out so that the lambda yields a pointer to the interface, not to
    // the concrete client.
    services.createAlbumClient = []() -> std::unique_ptr<IAlbumClient> { return std::make_unique<CSnapshotDdeClient>(); };
    services.jobFrameClass = RUNTIME_CLASS(CChildFrame);
    services.jobViewClass = RUNTIME_CLASS(CJobView);
    SetOrvaAppServices(services);

    // This factory builds the scale command with a given rectangle and aspect flag; the one
    // registered for ID_EDIT_SIZE below builds it from the document alone.
    CJobView::SetScaleCmdFactory([](CJobDoc& document, const CRect& image, BOOL keepAspect) -> CUndoCmd* {
        return new CScaleCmd(&document, image, keepAspect);
    });
    // The second member of each entry is the test whether the command can run. Size, crop and
    // tiles leave it empty; the two colour commands below supply their CanExecute.
    CJobView::RegisterEditCommand(
        ID_EDIT_SIZE, {[](CJobDoc& document) -> CUndoCmd* { return new CScaleCmd(&document); }, {}});
    CJobView::RegisterEditCommand(
        ID_EDIT_CROP, {[](CJobDoc& document) -> CUndoCmd* { return new CCropCmd(&document); }, {}});
    CJobView::RegisterEditCommand(
        ID_EDIT_TILES, {[](CJobDoc& document) -> CUndoCmd* { return new CTileCmd(&document); }, {}});
    CJobView::RegisterEditCommand(ID_EDIT_COLOR_ADAPT,
                                  {[](CJobDoc& document) -> CUndoCmd* { return new CColorAdaptCmd(&document); },
                                   &CColorAdaptCmd::CanExecute});
    CJobView::RegisterEditCommand(ID_EDIT_IMAGE_PROFILE,
                                  {[](CJobDoc& document) -> CUndoCmd* { return new CImageProfileCmd(&document); },
                                   &CImageProfileCmd::CanExecute});

    SetItemChoice(GetItemChoiceDialog());
    SetSubImageLister(&ListImageParts);
    CCombiBitim::Register();
    CSheetPrintRun::Register();

    CJobDocServices docServices = GetJobDocServices();
    docServices.locateImageFile = &LocateImageFile;
    docServices.missingFonts = &MissingFonts;
    SetJobDocServices(docServices);
    // Static, so that the address handed over stays valid after this function returns.
    static CAppJobShell shell;
    AfxSetJobShell(&shell);
    SetExportTiff(&ExportTiff);
    orva::RegisterImportDialog();
    InstallInfoSheets();
    InstallPrintInfoDialog();
    AfxSetVersionTable(&GetQvUi7VersionTable());
    CSettingsDialogs dialogs = GetSettingsDialogs();
    dialogs.runProfileSheet = &RunProfileSheet;
    dialogs.getCutDevice = &GetCutDevice;
    dialogs.setCutDevice = &SetCutDevice;
    dialogs.runColorBook = &RunColorBookDlg;
    dialogs.runCutDialog = &RunCutDialog;
    dialogs.runOptionsSheet = &RunOptionsSheet;
    dialogs.runAbout = [](CWnd* parent) {
        CAboutDlg about(parent);
        about.DoModal();
    };
    // The application, its device handle and the device behind the handle can each be absent. They
    // are tested in that order, each before the next is used, and a gap gives nullptr instead of a
    // profile.
    dialogs.currentPrinterProfile = []() -> const CProfileBase* {
        COrvaApp* app = GetOrvaApp();
        CPrintDeviceHandle* handle = app ? app->GetDevice().GetHandle() : nullptr;
        return handle && handle->GetDevice() ? handle->GetPrinterProfile() : nullptr;
    };
    SetSettingsDialogs(dialogs);
    SetGridSetSource(MakeGridSetSource());
    // The application is looked up in each call and not captured, so the hook can be installed
    // before there is one. A record that arrives without an application is dropped.
    CAppPrintInfoDevice::SetApplyPrintRecord([](CJobPrintRec& record) {
        if (COrvaApp* app = GetOrvaApp()) app->ApplyPrintRecord(record);
    });
    SetToolItemDrawer(&DrawToolItem);
    SetSnapshotUpdateHook([](const CString& path) {
        if (COrvaApp* app = GetOrvaApp()) app->StartSnapshotUpdate(path);
    });
}
