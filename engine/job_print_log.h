// What printing a job writes to the print log. The output layer's print log implements it and registers
// it at start-up; without one nothing is logged.
#pragma once

#include "platform/base/cstring.h"

class CJobLayout;

class IJobPrintLog {
public:
    virtual ~IJobPrintLog() = default;
    // An empty path turns the log off.
    virtual void OpenPrintLog(const CString& path) = 0;
    virtual void ClosePrintLog() = 0;
    virtual void LogJobStart(const CJobLayout& layout) = 0;
    virtual void LogJobEnd(int aborted) = 0;

    // The process-wide print log; null unregisters it.
    static void SetPrintLog(IJobPrintLog* log);
    static IJobPrintLog* GetPrintLog();
};
