// CMetricsService: the screen and font measures the framework lays windows out by: dialog base
// units (of a font, or of the system), screen size and work area, pixels per inch and frame sizes.
// Programs use the Qt service; tests install a fixed one so that positions are exact.
#pragma once

#include "platform/base/geometry.h"

#include <memory>

class QFont;

enum : int {
    SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
    SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CXMINTRACK = 34,
    SM_CYMINTRACK = 35, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXMAXTRACK = 59, SM_CYMAXTRACK = 60,
    SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62,
};

class CMetricsService {
public:
    virtual ~CMetricsService() = default;
    // Base units of a font: cx = (width of "A".."Z" "a".."z" / 26 + 1) / 2, cy = the character height.
    virtual CSize FontBaseUnits(const QFont& font) const = 0;
    // Base units of the system font, used by templates that name no font.
    virtual CSize SystemBaseUnits() const = 0;
    virtual CRect WorkArea() const = 0;
    virtual CSize PixelsPerInch() const = 0;
    virtual int GetSystemMetrics(int index) const = 0;
};

// Measures with Qt: the primary screen and the font metrics of the fonts given.
class CQtMetricsService : public CMetricsService {
public:
    CSize FontBaseUnits(const QFont& font) const override;
    CSize SystemBaseUnits() const override;
    CRect WorkArea() const override;
    CSize PixelsPerInch() const override;
    int GetSystemMetrics(int index) const override;
};

// Fixed answers, for tests.
class CFixedMetricsService : public CMetricsService {
public:
    CSize fontBaseUnits{6, 13};
    CSize systemBaseUnits{8, 16};
    CSize screen{1280, 1024};
    CRect workArea{0, 0, 1280, 984};
    CSize pixelsPerInch{96, 96};
    int captionHeight = 23, dialogFrame = 3, sizingFrame = 4, border = 1, scrollBar = 17;
    CSize minTrack{112, 27};

    CSize FontBaseUnits(const QFont&) const override { return fontBaseUnits; }
    CSize SystemBaseUnits() const override { return systemBaseUnits; }
    CRect WorkArea() const override { return workArea; }
    CSize PixelsPerInch() const override { return pixelsPerInch; }
    int GetSystemMetrics(int index) const override;
};

// The service in use (the Qt one until another is installed).
CMetricsService& AfxGetMetrics();
// Installs a service for the process; null returns to the Qt one.
void AfxSetMetrics(std::unique_ptr<CMetricsService> service);
int GetSystemMetrics(int index);
