// IJobOutput: what the print and cut commands ask of the output device: cut modes, the driver job,
// the printing of a job document and the cutter job. CJobOutputHandle is the program's one, over the
// output-device facade; tests give the commands one of their own.
#pragma once

#include "platform/base/abort_box.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CJobDoc;
class CPrintDeviceHandle;
class CProgress;

class IJobOutput {
public:
    virtual ~IJobOutput() = default;

    // The cutter plug-in was found at start-up.
    virtual bool IsCutterPresent() = 0;
    virtual bool HasCutModes() = 0;
    virtual bool IsCutModeAvailable(int mode) = 0;
    virtual int GetCutMode() = 0;
    virtual void SetCutMode(int mode) = 0;
    virtual int GetJobFlag() = 0;
    virtual void SetJobFlag(int flag) = 0;
    virtual int GetInkCount() = 0;
    virtual CString GetFriendlyName() = 0;

    // FALSE when the driver job does not open; ReportOpenError then shows and clears the device error.
    virtual BOOL OpenJob(const char* name) = 0;
    virtual void ReportOpenError() = 0;
    virtual void CloseJob() = 0;
    // With enabled, the device asks the abort test before each row.
    virtual void SetRowAbort(bool enabled) = 0;
    // Non-zero when the job was printed.
    virtual int Print(CJobDoc& doc, CProgress* progress, int copies) = 0;

    virtual bool HasCutDevice() = 0;
    virtual BOOL OpenCutJob() = 0;
    virtual void CloseCutJob() = 0;
    // The cutter plug-in accepted the cut environment.
    virtual bool HasCutterContext() = 0;
    // The box's abort test and the box itself go to the cutter; null takes them back.
    virtual void SetCutAbort(CAbortBox* box) = 0;
    virtual void SetCutJobName(const char* name) = 0;
    // Non-zero when the job was cut.
    virtual int Cut(CJobDoc& doc, CProgress* progress) = 0;
};

class CJobOutputHandle : public IJobOutput {
public:
    CJobOutputHandle(CPrintDeviceHandle& device, bool cutterPresent) : m_device(device), m_cutterPresent(cutterPresent) {}

    bool IsCutterPresent() override { return m_cutterPresent; }
    bool HasCutModes() override;
    bool IsCutModeAvailable(int mode) override;
    int GetCutMode() override;
    void SetCutMode(int mode) override;
    int GetJobFlag() override;
    void SetJobFlag(int flag) override;
    int GetInkCount() override;
    CString GetFriendlyName() override;
    BOOL OpenJob(const char* name) override;
    void ReportOpenError() override;
    void CloseJob() override;
    void SetRowAbort(bool enabled) override;
    int Print(CJobDoc& doc, CProgress* progress, int copies) override;
    bool HasCutDevice() override;
    BOOL OpenCutJob() override;
    void CloseCutJob() override;
    bool HasCutterContext() override;
    void SetCutAbort(CAbortBox* box) override;
    void SetCutJobName(const char* name) override;
    int Cut(CJobDoc& doc, CProgress* progress) override;

private:
    CPrintDeviceHandle& m_device;
    bool m_cutterPresent;
};
