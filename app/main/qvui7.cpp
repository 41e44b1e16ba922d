// The layout program: qvui7 [job file].
#include "app/orva_app.h"
#include "app/program_services.h"

int main(int argc, char** argv) {
    InstallProgramServices();
    COrvaApp app;
    return AfxWinMain(argc, argv);
}
