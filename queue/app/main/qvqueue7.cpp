// The print queue program: qvqueue7 <queue name>.
#include "queue/app/queue_app.h"

int main(int argc, char** argv) {
    CQueueApp app;
    return AfxWinMain(argc, argv);
}
