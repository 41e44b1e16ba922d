// The cutter plug-in binding ("Knifer.dll", plugins/sdk/knifer.h): one process-wide load with a count of
// the handles that made a context, CCutterHandle with one operation per information code, and CCutDevice,
// the cutter of the printer device's cut mode.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/cstring.h"
#include "plugins/sdk/knifer.h"

class CDeviceEnv;
class CPluginSettings;

// Loads the plug-in when it is not loaded; the version word, 0 when it is absent or unusable.
std::uint16_t LoadCutterPlugin();
void UnloadCutterPlugin();
std::uint16_t GetCutterPluginVersion();

class CCutterHandle {
public:
    explicit CCutterHandle(CDeviceEnv* cutEnvironment);
    virtual ~CCutterHandle();
    CCutterHandle(const CCutterHandle&) = delete;
    CCutterHandle& operator=(const CCutterHandle&) = delete;

    KNIFER_CONTEXT GetContext() const { return m_context; }
    // 0 without a context.
    int GetInfo(int code, std::intptr_t in, std::intptr_t data);

    // Margins in 1/1800 inch.
    int GetMarginLeft();
    int GetMarginRight();
    int GetMarginTop();
    int GetMarginBottom();
    // The registration-mark file in the program's folder or its "System" sub-folder; empty when none.
    CString GetMarkFile();
    int GetMarkCorners();
    // Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    int HasMark(int corner);
    int GetMarkMode();

    void SetSheetLength(double millimetres);
    void SetSheetWidth(double millimetres);
    void SetSheetSize(double length, double width);
    void SetAbortProc(std::int32_t (*procedure)());
    void SetAbortBox(void* box);
    void SetProgress(void* progress);
    void SendJobName(const char* text);
    int EditCutSettings(void* dialog, const char* text);
    int EditCutterOptions(void* dialog, const char* text);
    void SetCutSettings(const char* text);
    int HasChanged();

    int OpenJob();
    void CloseJob();
    int StartJob();
    void EndJob();
    void StartPass();
    int EndPass();

private:
    int Margin(int code);
    int AskInt(int code);

    std::unique_ptr<CPluginSettings> m_settings;
    KNIFER_CONTEXT m_context = 0;
    bool m_counted = false;
};

class CCutDevice : public CCutterHandle {
public:
    explicit CCutDevice(CDeviceEnv* cutEnvironment) : CCutterHandle(cutEnvironment) {}

    void SetJobName(const char* name) { m_jobName = name ? name : ""; }
    const CString& GetJobName() const { return m_jobName; }
    // Sends the job name first when there is one.
    int StartJob();
    void SetExtractMode(int mode);
    int GetExtractMode() const { return m_extractMode; }
    // The plug-in's own change flag or a changed extract mode; resets the latter.
    int TakeChanged();

private:
    CString m_jobName;
    int m_extractMode = 0;
    int m_changed = 0;
};
