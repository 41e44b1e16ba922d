// The cutter plug-in binding ("Knifer.dll", plugins/sdk/knifer.h): one process-wide load with a count of
// the handles that made a context, CCutterHandle with one operation per information code, and CCutDevice,
// the cutter of the printer device's cut mode.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/sheet_cutter.h"
#include "platform/base/cstring.h"
#include "plugins/sdk/knifer.h"

class CDeviceEnv;
class CImpLibMgr;
class CPlacedImg;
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
    // The registration mark as a placed image that counts as generated; null when the cutter has none or
    // its file cannot be read.
    std::unique_ptr<CPlacedImg> CreateMarkImage(CImpLibMgr* importerManager, double resolution);
    // The length the marks at the top and the bottom take, in 1/1800 inch.
    int GetMarkLength(CImpLibMgr* importerManager, double resolutionX, double resolutionY);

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

// A new cut device counts as changed, so that paths built for an earlier cutter are built again.
class CCutDevice : public CCutterHandle, public ISheetCutter {
public:
    explicit CCutDevice(CDeviceEnv* cutEnvironment) : CCutterHandle(cutEnvironment) {}

    int GetMarkMode() override { return CCutterHandle::GetMarkMode(); }
    int HasMark(int corner) override { return CCutterHandle::HasMark(corner); }
    int GetMarginLeft() override { return CCutterHandle::GetMarginLeft(); }
    int GetMarginTop() override { return CCutterHandle::GetMarginTop(); }
    int GetMarginBottom() override { return CCutterHandle::GetMarginBottom(); }
    std::unique_ptr<CPlacedImg> CreateMarkImage(CImpLibMgr* importerManager, double resolution) override;
    int CutSheet(CSheet& sheet, CProgress* progress) override;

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
    int m_changed = 1;
};
