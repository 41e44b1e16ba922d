// The layout program: qvui7 [job file], or qvui7 -p job to print a job without a window.
#include "app/app_services.h"
#include "app/console_messages.h"
#include "app/orva_app.h"
#include "app/program_services.h"
#include "dialogs/settings_dialogs.h"

int main(int argc, char** argv) {
    InstallProgramServices();
    CConsoleMessageService console;
    if (IsShellPrintCommand(argc, argv)) {
        SetMessageService(&console);
        // A print without a window asks for no other print environment when its own fails, and cuts
        // with the stored cut setting and colour.
        COrvaAppServices services = GetOrvaAppServices();
        services.choosePrintEnv = {};
        SetOrvaAppServices(services);
        CSettingsDialogs dialogs = GetSettingsDialogs();
        dialogs.runCutDialog = {};
        SetSettingsDialogs(dialogs);
    }
    COrvaApp app;
    return AfxWinMain(argc, argv);
}
