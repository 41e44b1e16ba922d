/*
 * Captures a device's print settings in a record and moves the record to and from a tagged chunk
 * file. The constructor copies everything out of the device; Save writes one chunk holding the
 * numbers and the driver's block, followed by the strings and file identifications. Load reads the
 * same items in the same order, so a change to one needs the matching change to the other.
 */
#include "engine/job_print_rec.h"

#include "engine/job_device.h"
#include "platform/base/tag_file.h"

#include <cstring>

namespace {

// Five fields of four bytes each; the driver's block, if there is one, starts at this offset.
constexpr uint32_t kFieldsSize = 20;
// The kind the file identifications of a print record are read with.
constexpr unsigned kFileKind = 104;

// Low byte first whatever the host's byte order, so 0x54541058 is stored as 58 10 54 54.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

CJobPrintRec::CJobPrintRec(IJobDevice* dev, int count) : copies(count), device(dev) {
    mirror = dev->GetMirror();
    sharpen = dev->GetSharpen();
    printEnvironment = dev->GetPrintEnvironment();
    ditherMethod = dev->GetDitherMethod();
    // Looked up by the method name, so ditherMethod has to be filled first.
    ditherSettings = dev->GetDitherSettings(ditherMethod);
    densityFile = dev->GetDensityFile();
    printerProfile = dev->GetPrinterProfile();
    colourLimit = dev->GetColorLimit();
    const uint32_t n = dev->GetDriverSettingsSize();
    // A block under four bytes cannot hold its own size and counts as none.
    if (n >= 4) {
        driverSettings.assign(n, 0);
        PutU32(driverSettings.data(), n);
        dev->GetDriverSettings(driverSettings.data());
        // The block keeps the size it claims whatever the driver wrote there.
        PutU32(driverSettings.data(), n);
    }
}

int CJobPrintRec::Save(CTagFile& file) const {
    std::vector<uint8_t> data(kFieldsSize + driverSettings.size());
    const int32_t fields[5] = {copies, mirror, sharpen, ditherIndex, colourLimit};
    for (int i = 0; i < 5; ++i)
        PutU32(data.data() + 4 * i, uint32_t(fields[i]));
    if (!driverSettings.empty())
        std::memcpy(data.data() + kFieldsSize, driverSettings.data(), driverSettings.size());
    if (!file.Save(CTag(TAG_JOBPRINTREC, uint32_t(data.size())), data.data()))
        return 0;
    // The method name goes last because the older record lacks it; up to there both kinds load
    // through the same code.
    return file.SaveCString(printEnvironment) && file.SaveCString(ditherSettings) &&
           file.SaveFileIdentification(densityFile) && file.SaveFileIdentification(printerProfile) &&
           file.SaveCString(ditherMethod);
}

int CJobPrintRec::Load(CTagFile& file) {
    const CTag tag = file.NextTag();
    if (tag.tag != TAG_JOBPRINTREC && tag.tag != TAG_JOBPRINTREC_OLD) {
        file.NoNextTag();
        return 0;
    }
    const uint8_t* data = file.TagData(kFieldsSize);
    if (!data)
        return 0;
    copies = int32_t(GetU32(data));
    mirror = int32_t(GetU32(data + 4));
    sharpen = int32_t(GetU32(data + 8));
    ditherIndex = int32_t(GetU32(data + 12));
    colourLimit = int32_t(GetU32(data + 16));
    // At least four bytes must follow the fields, enough to read the block's size.
    if (tag.size > kFieldsSize + 3) {
        // The block's own size must lie within the chunk.
        const uint32_t n = GetU32(data + kFieldsSize);
        // A chunk of 52 bytes leaves 32 for the block, so a claimed size of 40 is refused. The
        // subtraction cannot wrap, as the chunk is known to be longer than the fields.
        if (n < 4 || n > tag.size - kFieldsSize) {
            file.SetError(TAGFILE_ERR_DAMAGED);
            return 0;
        }
        driverSettings.assign(data + kFieldsSize, data + kFieldsSize + n);
    }
    if (!file.LoadCString(printEnvironment) || !file.LoadCString(ditherSettings) ||
        !file.LoadFileIdentification(densityFile, kFileKind) ||
        !file.LoadFileIdentification(printerProfile, kFileKind))
        return 0;
    if (tag.tag == TAG_JOBPRINTREC)
        return file.LoadCString(ditherMethod);
    // The older record names no method, and a loaded record has no device to look the index up in.
    ditherMethod = CString();
    return 1;
}
