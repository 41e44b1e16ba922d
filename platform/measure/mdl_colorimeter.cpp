/*
 * Chooses the chart colorimeter by port text: the built-in simulation is tested first, then a
 * table of registered factories is searched. Both ways in ignore ASCII case.
 */
#include "platform/measure/mdl_colorimeter.h"

#include <map>

#include "platform/color/common_settings_base.h"
#include "platform/measure/sim_chart_colorimeter.h"

namespace {

struct NoCase {
    bool operator()(const CString& a, const CString& b) const { return CompareNoCaseAscii(a.str(), b.str()) < 0; }
};

std::map<CString, ColorimeterFactory, NoCase>& Backends() {
    // Built on first use, so a backend may register during static initialisation of another source
    // file.
    static std::map<CString, ColorimeterFactory, NoCase> backends;
    return backends;
}

bool IsSimPort(const CString& port) { return EqualsNoCaseAscii(port.str(), "sim"); }

}  // namespace

std::unique_ptr<CMdlColorimeter> CreateMdlColorimeter(CCommonSettingsBase& settings) {
    const CString port = settings.GetColorimeterPort();
    if (IsSimPort(port)) return std::make_unique<CSimChartColorimeter>();
    auto it = Backends().find(port);
    return it != Backends().end() ? it->second(settings) : nullptr;
}

void RegisterColorimeterBackend(const CString& port, ColorimeterFactory factory) {
    // Dropped silently, as CreateMdlColorimeter would never look the entry up.
    if (IsSimPort(port)) return;
    if (factory) Backends()[port] = std::move(factory);
    else Backends().erase(port);
}
