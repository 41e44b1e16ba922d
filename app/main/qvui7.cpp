// The layout program: qvui7 [job file].
#include "app/app_services.h"
#include "app/child_frame.h"
#include "app/job_view.h"
#include "app/orva_app.h"

int main(int argc, char** argv) {
    COrvaAppServices services = GetOrvaAppServices();
    services.jobFrameClass = RUNTIME_CLASS(CChildFrame);
    services.jobViewClass = RUNTIME_CLASS(CJobView);
    SetOrvaAppServices(services);
    COrvaApp app;
    return AfxWinMain(argc, argv);
}
