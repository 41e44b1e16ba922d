// The colour profiler: huel7 [/NoProfile]; a file named on the command line is not opened.
#include "profiler/app/profiler_app.h"

int main(int argc, char** argv) {
    CProfilerApp app;
    return AfxWinMain(argc, argv);
}
