/*
 * Carries option values between the options sheet and the places that keep them: user settings,
 * colour settings, unit table and cutter. FillOptions builds the page values, with sizes converted
 * from device pixels to 1/1800 inch. StoreOptions takes both the accepted values and the ones
 * first filled in, so that the cutter device, job size and instrument port are rewritten only
 * after a change. The remaining values are written on each store.
 */
#include "app/options_command.h"

#include "app/app_cmd_device.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/user_settings_mgr.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The position in this list is the index in printMarks, for filling and storing alike. Reordering
// it gives each value another index for whoever else reads that array.
const std::array<const _INIENTRY*, 10>& PrintMarkEntries() {
    static const std::array<const _INIENTRY*, 10> entries = {
        &IniPrintMarksEnable, &IniPrintMarksCut,    &IniPrintMarksDistance, &IniCropMarkThickness,
        &IniCropMarkLength,   &IniHeadingHeight,    &IniCropMarkNachInnen,  &IniInkControlWidth,
        &IniInkControlDistImg, &IniInkControlEnable};
    return entries;
}

// Device pixels in 1/1800 inch, kept within an int.
int ToInternal(double pixels, double resolution) {
    // The negated test also catches a resolution that is not a number, which a plain "<= 0" would
    // let through to the division.
    if (!(resolution > 0.0)) return 0;
    // 600 pixels at 300 dots per inch give 600 * 1800 / 300 = 3600, which is two inches.
    const double value = pixels * 1800.0 / resolution;
    // The clamp has to come before the cast, because converting a double outside the int range is
    // undefined.
    return int(std::clamp(value, 0.0, double(std::numeric_limits<int>::max())));
}

void FillJobSize(COptionsValues::JobSize& page, const COptionsContext& context) {
    const CUserSettingsMgr& settings = context.settings;
    page.width = settings.GetInt(IniJobWidth);
    page.height = settings.GetInt(IniJobHeight);
    page.marginX = settings.GetInt(IniMarginX);
    page.marginY = settings.GetInt(IniMarginY);
    // The resolution passed as the pixel count is one inch of dots, so this gives 1800, or 0 when
    // the resolution is unknown.
    const int inch = ToInternal(context.resolution, context.resolution);
    page.minWidth = inch;
    page.maxWidth = ToInternal(context.maxWidth, context.resolution);
    // Without a length limit both height bounds become 0, so a reader of the page must take 0 as
    // "no bound" and not as a size.
    if (context.maxLength > 0) {
        page.minHeight = inch;
        page.maxHeight = ToInternal(context.maxLength, context.resolution);
    } else {
        page.minHeight = page.maxHeight = 0;
    }
    if (context.mediaSize) {
        // The function and the resolution are captured by copy, so the page's callback does not
        // depend on the context object still existing. When the device gives no size, width and
        // length stay as the caller had them.
        page.mediaSize = [size = context.mediaSize, resolution = context.resolution](int& width, int& length) {
            int pixelsWide = 0, pixelsLong = 0;
            if (!size(pixelsWide, pixelsLong)) return false;
            width = ToInternal(pixelsWide, resolution);
            length = ToInternal(pixelsLong, resolution);
            return true;
        };
    }
}

void FillDisplay(COptionsValues::Display& page, const COptionsContext& context) {
    const CUserSettingsMgr& settings = context.settings;
    page.units = context.colorSettings.GetUnitTable();
    page.unit = page.units ? page.units->GetCurrentUnit() : 0;
    page.showImages = settings.GetInt(IniQvShowImages);
    page.showRulers = settings.GetInt(IniQvShowRulers);
    page.snapshotAutoUpdate = settings.GetInt(IniQvSnapshotAutoUpdate);
    page.snapshotSize = settings.GetInt(IniSnapshotSize);
    page.thumbnailSize = settings.GetInt(IniThumbnailSize);
    page.snapshotCache = settings.GetInt(IniSnapshotCache);
}

void StoreCutting(const COptionsValues::Cutting& page, const COptionsValues::Cutting& read,
                  const COptionsContext& context) {
    // Without a cutter the cutting page was not filled from the device, so none of its values may
    // be written back.
    if (!context.cutterPresent) return;
    const CSettingsDialogs& dialogs = GetSettingsDialogs();
    // The device is set only when cutter or port differs from what was read, and only if a handler
    // is registered. The cut mode and its setting below are written either way.
    if ((page.cutter != read.cutter || page.port != read.port) && dialogs.setCutDevice)
        dialogs.setCutDevice(context.device.GetCutEnvironment(), page.cutter, page.port);
    context.device.SetCutMode(page.forCutting ? 4 : 0);
    context.settings.PutInt(IniForCutting, page.forCutting);
}

void StoreDisplay(const COptionsValues::Display& page, const COptionsContext& context) {
    CUserSettingsMgr& settings = context.settings;
    if (CUnitTable* units = context.colorSettings.GetUnitTable()) {
        // With 5 units an index of 7 becomes 4. For an empty table the inner max keeps the upper
        // bound at 0, since clamp needs a lower bound that is not above the upper one.
        const int unit = std::clamp(page.unit, 0, std::max(units->GetUnitCount() - 1, 0));
        units->SetCurrentUnit(unit);
        settings.PutInt(IniDefaultUnit, unit);
    }
    settings.PutInt(IniQvShowImages, page.showImages);
    settings.PutInt(IniQvShowRulers, page.showRulers);
    settings.PutInt(IniQvSnapshotAutoUpdate, page.snapshotAutoUpdate);
    settings.PutInt(IniSnapshotSize, page.snapshotSize);
    settings.PutInt(IniThumbnailSize, page.thumbnailSize);
    settings.PutInt(IniSnapshotCache, page.snapshotCache);
    // The limit is read back from the settings, so it must follow the PutInt above to take the new
    // value.
    if (context.limitSnapshotPool) context.limitSnapshotPool(settings.GetInt(IniSnapshotCache));
}

bool SameParms(const ComParms& a, const ComParms& b) {
    return a.device == b.device && a.simulated == b.simulated && a.baud == b.baud && a.parity == b.parity &&
           a.dataBits == b.dataBits && a.stopBits == b.stopBits;
}

}  // namespace

void FillOptions(COptionsValues& values, const COptionsContext& context) {
    const CUserSettingsMgr& settings = context.settings;
    CAppSettings& colors = context.colorSettings;
    FillJobSize(values.jobSize, context);
    for (size_t i = 0; i < PrintMarkEntries().size(); ++i) values.printMarks[i] = settings.GetInt(*PrintMarkEntries()[i]);
    FillDisplay(values.display, context);
    values.interpreter.rasterCmyk = colors.GetRasterCmyk();
    values.interpreter.forceOpi = settings.GetInt(IniRasterForceOpi);
    values.printLog.path = settings.GetString(IniQvPrintLog);
    // There is no separate on/off entry: an empty path means that the log is off.
    values.printLog.enabled = !values.printLog.path.IsEmpty();
    ScanComDef(colors.GetColorimeterPort().c_str(), &values.instrument.port);
    values.instrument.id = colors.GetColorimeterId();
    values.instrument.noBeep = colors.GetColorimeterNoBeep();
    values.interpreter.settings = &context.settings;
    values.cutting.printEnvironment = context.printEnvironment;
    // Gives null when the settings object is not a CPrintUSM, so users of this pointer have to
    // check it.
    values.cutting.settings = dynamic_cast<CPrintUSM*>(&context.settings);
    values.cutting.cutterPresent = context.cutterPresent ? TRUE : FALSE;
    if (context.cutterPresent) {
        if (const auto& get = GetSettingsDialogs().getCutDevice)
            get(context.device.GetCutEnvironment(), values.cutting.cutters, values.cutting.cutter, values.cutting.port);
        values.cutting.forCutting = settings.GetInt(IniForCutting);
    }
}

void StoreOptions(const COptionsValues& values, const COptionsValues& read, const COptionsContext& context) {
    CUserSettingsMgr& settings = context.settings;
    CAppSettings& colors = context.colorSettings;
    // Goes first, so that the cut mode and its setting are already in place when the job size
    // limits are recomputed below.
    StoreCutting(values.cutting, read.cutting, context);

    const COptionsValues::JobSize& size = values.jobSize;
    // A change of cutting alone also leads to new limits, but it counts only with a cutter
    // present. Changed margins alone do not.
    if (size.width != read.jobSize.width || size.height != read.jobSize.height ||
        (context.cutterPresent && values.cutting.forCutting != read.cutting.forCutting)) {
        settings.PutInt(IniJobWidth, size.width);
        settings.PutInt(IniJobHeight, size.height);
        if (context.recomputeJobSizeLimits) context.recomputeJobSizeLimits();
    }
    settings.PutInt(IniMarginX, size.marginX);
    settings.PutInt(IniMarginY, size.marginY);
    for (size_t i = 0; i < PrintMarkEntries().size(); ++i) settings.PutInt(*PrintMarkEntries()[i], values.printMarks[i]);

    StoreDisplay(values.display, context);

    colors.SetRasterCmyk(values.interpreter.rasterCmyk);
    settings.PutInt(IniRasterForceOpi, values.interpreter.forceOpi);

    // Switching the log off stores an empty path, the same state that FillOptions reads back as
    // disabled.
    settings.PutString(IniQvPrintLog, values.printLog.enabled ? values.printLog.path.c_str() : "");

    // Unchanged settings keep their stored text, which need not be one the scan understood.
    const CString port = SameParms(values.instrument.port, read.instrument.port) ? colors.GetColorimeterPort()
                                                                               : PrintComDef(values.instrument.port);
    colors.SetColorimeterPort(port.c_str());
    colors.SetColorimeterId(values.instrument.id);
    colors.SetColorimeterNoBeep(values.instrument.noBeep);
}
