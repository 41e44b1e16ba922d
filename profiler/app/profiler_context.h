// What every window of the profiler reaches through the application: the one settings object, the
// no-profile flag of the command line and the main window. The application fills it at start-up;
// tests fill it themselves.
#pragma once

class CProfilerSettings;
class CWnd;

struct CProfilerContext {
    CProfilerSettings* settings = nullptr;  // not owned
    int noProfile = 0;
    CWnd* mainWnd = nullptr;  // not owned
};

CProfilerContext& AfxGetProfilerContext();
