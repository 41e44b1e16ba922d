// The layout program: qvui7 [job file], or qvui7 -p job to print a job without a window.
#include "app/app_services.h"
#include "app/console_messages.h"
#include "app/orva_app.h"
#include "app/program_services.h"

int main(int argc, char** argv) {
    InstallProgramServices();
    CConsoleMessageService console;
    if (IsShellPrintCommand(argc, argv)) {
        SetMessageService(&console);
        // A print without a window asks for no other print environment when its own fails.
        COrvaAppServices services = GetOrvaAppServices();
        services.choosePrintEnv = {};
        SetOrvaAppServices(services);
    }
    COrvaApp app;
    return AfxWinMain(argc, argv);
}
