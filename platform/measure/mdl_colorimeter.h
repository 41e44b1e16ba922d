// CMdlColorimeter: the colorimeter that measures a printed test chart, patch by patch, into XYZ.
// CreateMdlColorimeter picks the backend by the instrument port of the settings: "sim" is a
// simulated print of the chart's device values; other backends are registered by port text. There
// is no driver for a real chart instrument here.
#pragma once

#include <functional>
#include <memory>

#include "platform/base/cstring.h"

class CCommonSettingsBase;
class CGridDesc1;
class CWnd;

// The white the D50-normalised values are relative to.
inline constexpr double COLORIMETER_D50[3] = {0.9642, 1.0, 0.8249};

class CMdlColorimeter {
public:
    virtual ~CMdlColorimeter() = default;

    // Measures the patches firstPatch .. count − 1 of the chart: patch i (row by row, the chart's
    // patch order) gets X, Y, Z at xyz[3i .. 3i + 2], which holds 3 × patch count doubles. With
    // d50Normalized the values are X / 0.9642, Y, Z / 0.8249, so that the perfect white is 1.0 on
    // each; else they are absolute with Y 1.0 for the perfect white. Non-zero on success.
    virtual int Measure(CWnd* parent, const CGridDesc1& desc, double* xyz, int firstPatch, int d50Normalized) = 0;
};

// The model for the settings' instrument port; null when no backend serves that port.
std::unique_ptr<CMdlColorimeter> CreateMdlColorimeter(CCommonSettingsBase& settings);

// A backend for one port text (compared without ASCII case); a null factory removes it. "sim" is
// built in and cannot be replaced.
using ColorimeterFactory = std::function<std::unique_ptr<CMdlColorimeter>(CCommonSettingsBase& settings)>;
void RegisterColorimeterBackend(const CString& port, ColorimeterFactory factory);
