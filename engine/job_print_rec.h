// CJobPrintRec: how a job was last printed: the copy count, the device's settings and the printer
// driver's private settings block, saved with the job.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>
#include <vector>

class CTagFile;
class IJobDevice;

constexpr uint32_t TAG_JOBPRINTREC = 0x54541058;
// The older record, without the dither method's name.
constexpr uint32_t TAG_JOBPRINTREC_OLD = 0x54541049;

class CJobPrintRec {
public:
    // Empty, for loading.
    CJobPrintRec() = default;
    // The device's current settings; the device is kept, not owned.
    CJobPrintRec(IJobDevice* device, int copies);

    CString GetDitherMethod() const { return ditherMethod; }
    // The driver's block (its first u32 is its size); null without one.
    const uint8_t* GetDriverSettings() const { return driverSettings.empty() ? nullptr : driverSettings.data(); }
    uint32_t GetDriverSettingsSize() const { return uint32_t(driverSettings.size()); }
    IJobDevice* GetDevice() const { return device; }

    int Save(CTagFile& file) const;
    // 0 on another chunk, a damaged chunk (its error set on the file) or a failing string.
    int Load(CTagFile& file);

    int32_t copies = 0;
    int32_t mirror = 0;
    int32_t sharpen = 0;
    CString printEnvironment;
    int32_t ditherIndex = -1;
    CString ditherMethod;
    CString ditherSettings;
    CString densityFile;
    CString printerProfile;
    int32_t colourLimit = 0;

private:
    std::vector<uint8_t> driverSettings;
    IJobDevice* device = nullptr;
};
