// The path plug-in binding ("Outliner.dll", plugins/sdk/outliner.h): one process-wide load with a count of
// the objects made through it, CCutPath (a path object, which a sheet owns as its cut path) and
// CCutPreviewDC (a drawing context of the cut preview).
#pragma once

#include <cstdint>

#include "engine/sheet_cutter.h"
#include "plugins/sdk/outliner.h"

class CAffineMatrix;
class CCutterHandle;
class CPlacedImg;
class CProgress;
class CCutPreviewDC;

// Loads the plug-in when it is not loaded; the version word tells whether it is usable.
void LoadPathPlugin();
void UnloadPathPlugin();
std::uint16_t GetPathPluginVersion();
// The user settings the plug-in's objects are made with; null until set. The host keeps them valid.
void SetPathPluginSettings(const CldSettings* settings);

class CCutPath : public ISheetCutPath {
public:
    explicit CCutPath(int extractMode);
    ~CCutPath() override;
    CCutPath(const CCutPath&) = delete;
    CCutPath& operator=(const CCutPath&) = delete;

    // False when the plug-in was absent: every call then does nothing.
    bool HasObject() const { return m_object != 0; }
    int GetExtractMode() const { return m_extractMode; }
    int GetInfo(int code, std::intptr_t in, std::intptr_t data);

    int IsEmpty() override;
    int GetCount();
    bool HasNothingToCut() { return GetCount() == 0; }
    std::intptr_t GetParameter();
    void SetParameter(std::intptr_t value);
    void SetProgress(CProgress* progress);
    CProgress* GetProgress();
    void Reset() override;
    void SetCutter(KNIFER_CONTEXT cutter);
    KNIFER_CONTEXT GetCutter();

    void GetFromFile(const char* path, const void* dscInfo);
    void Transform(const CAffineMatrix& m);
    void AppendFrom(const CCutPath& other);
    // Sends the contours to the cutter for the current pass.
    void Cut(CCutterHandle* cutter);
    void Draw(CCutPreviewDC* dc);
    // One placed image's contours in cutter points (x down the sheet, y across); resolution of the sheet.
    void AddImagePath(CPlacedImg* placed, double resolution) override;

private:
    OUTLINER_PATH m_object = 0;
    int m_extractMode;
};

class CCutPreviewDC {
public:
    // canvas: the window's drawing callbacks; it must outlive this object.
    explicit CCutPreviewDC(const OutlinerCanvas* canvas);
    ~CCutPreviewDC();
    CCutPreviewDC(const CCutPreviewDC&) = delete;
    CCutPreviewDC& operator=(const CCutPreviewDC&) = delete;

    OUTLINER_DC GetContext() const { return m_context; }

private:
    OUTLINER_DC m_context = 0;
};
