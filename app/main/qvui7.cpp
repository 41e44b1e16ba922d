// The layout program: qvui7 [job file].
#include "app/orva_app.h"

int main(int argc, char** argv) {
    COrvaApp app;
    return AfxWinMain(argc, argv);
}
