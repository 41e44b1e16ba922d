#include "app/program_services.h"

#include "app/app_services.h"
#include "app/child_frame.h"
#include "app/item_choice_binding.h"
#include "app/job_view.h"
#include "app/sub_images.h"
#include "output/sheet_print_run.h"
#include "platform/ui/splash_wnd.h"
#include "postscript/combi_bitim.h"

void InstallProgramServices() {
    COrvaAppServices services = GetOrvaAppServices();
    services.enableSplash = [](bool enabled) { CSplashWnd::SetEnabled(enabled); };
    services.showSplash = [](CWnd* owner) { CSplashWnd::ShowOver(owner); };
    services.filterSplashInput = [](MSG* message) { return CSplashWnd::FilterInput(message); };
    services.jobFrameClass = RUNTIME_CLASS(CChildFrame);
    services.jobViewClass = RUNTIME_CLASS(CJobView);
    SetOrvaAppServices(services);

    SetItemChoice(GetItemChoiceDialog());
    CCombiBitim::Register();
    CSheetPrintRun::Register();
}
