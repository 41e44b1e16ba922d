/*
 * Connects a job to a printer driver library and a dither library, both loaded at run time and
 * chosen by the printer environment. Construction loads the driver, reads its planes and then sets
 * up dither, density curves, profile and cutter. For a job, StartOutput must succeed first; the
 * dither then fetches row buffers through RowBufferCallback and GetRowBuffer, which also sends
 * finished rows once the dither has moved far enough ahead, and FinishOutput sends the rest. The
 * row counters and the driver's buffer window are the state these steps share. Failures are left
 * in m_error, which TakeError reads and clears.
 */
#include "output/jet_device.h"

#include <algorithm>
#include <cmath>

#include "colormgmt/app_settings.h"
#include "colormgmt/perf_test_level.h"
#include "colormgmt/printer_profile.h"
#include "output/cutter_plugin.h"
#include "output/dither_list.h"
#include "output/ink_converter.h"
#include "output/plugin_settings.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"

namespace {

// The plane count comes from the driver, so ReadPlanes checks it against this bound before sizing
// its tables.
constexpr int kMaxPlanes = 32;

// Non-zero when `light` is a light variant of `base`: 1 for the first, 2 for the second light level.
int LightInkLevelFor(int light, int base) {
    // Light inks 7 to 9 belong to bases 0 to 2 at level 1, and 10 to 12 to the same bases at level
    // 2. Light 11 with base 1 gives 11 - 10 = 1, a match, so 2; light 8 with base 0 gives 0. Other
    // bases have no light variant.
    if (base < 0 || base > 2) return 0;
    if (light >= 7 && light <= 9) return light - 7 == base ? 1 : 0;
    if (light >= 10 && light <= 12) return light - 10 == base ? 2 : 0;
    return 0;
}

bool IsLightInk(int ink) { return ink >= 7 && ink <= 12; }

// No name means no density file (not the folder).
CString DensityPathFor(const CString& name) {
    return SplitFileName(name).IsEmpty() ? CString() : BuildFileName(GetAppSettings().GetDensityFolder(), name);
}

}  // namespace

// `device` is the pointer SetupDither passes to the dither library together with this function, so
// it must be a CJetDevice. Row and ink are checked in GetRowBuffer.
std::uint8_t* RowBufferCallback(void* device, std::int32_t row, std::int32_t ink) {
    return device ? static_cast<CJetDevice*>(device)->GetRowBuffer(row, ink) : nullptr;
}

bool CJetDevice::DriverExports::Complete() const {
    return init && exit && jobOpen && jobClose && info && outputInit && outputExit && outputOneRow &&
           outputGetBuffer && getVersion;
}

// One forbidden bit is enough to refuse the driver, while the required bits must all be present.
bool CJetDevice::CapabilitiesAllowOutput(int capabilities) {
    return (capabilities & JETDEV_CAPS_FORBIDDEN) == 0 &&
           (capabilities & JETDEV_CAPS_REQUIRED) == JETDEV_CAPS_REQUIRED;
}

// The percentage is scaled to the values the limit will be compared with: 300 percent gives 765
// before the curves and 12285 after them. The clamp keeps the result above one full ink and at
// most four, so 100 percent before the curves gives 256 rather than 255, and 0 percent gives 256
// too.
int CJetDevice::ComputeColourLimit(int percent, int beforeDensity) {
    const long long scale = beforeDensity ? 255 : 4095;
    long long limit = static_cast<long long>(percent) * scale / 100;
    return static_cast<int>(std::clamp(limit, scale + 1, 4 * scale));
}

// Four planes with logical inks 0 to 3 stand in until ReadPlanes has asked the driver; they remain
// if Construct stops before that.
CJetDevice::CJetDevice(CDeviceEnv* environment) : m_environment(environment) {
    m_planeColour.assign(4, -1);
    m_planeLogicalInk = {0, 1, 2, 3};
    Construct();
}

void CJetDevice::Construct() {
    m_cutEnvironment = std::make_unique<CCutEnv>(m_environment->GetSettings(), Sec_CutJob);
    m_sharpen = m_environment->GetInt(PrEnv_Sharpen);
    m_mirror = m_environment->GetInt(PrEnv_Mirror);
    m_friendlyName = m_environment->GetString(PrEnv_FriendlyName);
    if (!LoadDriver()) return;

    m_ditherListSection = m_environment->GetString(PrEnv_DitherList);
    m_ditherList = std::make_unique<CDitherList>(m_ditherListSection);

    m_driverSettings = std::make_unique<CPluginSettings>(m_environment);
    m_driverHandle = m_driver.init(m_driverSettings->Get(), 0);
    // Must be set before FetchDriverError, because Info does not reach the driver without it and
    // the preset error would be taken for a failed start. It also makes the destructor call exit,
    // even when init reported an error.
    m_initCalled = true;
    FetchDriverError();
    if (m_error) return;

    // Comes before the dither, density and profile steps, which all use the plane tables or
    // m_logicalInkCount.
    ReadPlanes();
    if (m_error) return;

    m_capabilities = InfoInt(JETDEV_INFO_CAPABILITIES, 0);
    if (CapabilitiesAllowOutput(m_capabilities)) {
        if (m_ditherList->GetCount() > 0) {
            m_ditherMethod = m_environment->GetString(PrEnv_DitherMethod);
            SetupDither();
        } else {
            m_error = JET_ERROR_DITHER_FILE;
        }
    }

    // The driver counts its own pixels, the job counts dither cells of m_ditherScale pixels, so a
    // driver width of 10000 at scale 2 is 5000 here. SetupDither has to run first because it sets
    // the scale.
    m_maxWidth = m_mediaWidth = InfoInt(JETDEV_INFO_MAXWIDTH, 0) / m_ditherScale;
    m_maxLength = m_mediaLength = InfoInt(JETDEV_INFO_MAXLENGTH, 0) / m_ditherScale;
    m_resolution = InfoResolution();

    m_densityPath = DensityPathFor(m_environment->GetString(PrEnv_Density));
    LoadDensity();

    m_printerProfile = std::make_unique<CPrinterProfile>(m_logicalInkCount);
    LoadPrinterProfile();

    // The cutter names must be read before SetCutMode, which uses them to decide whether a mode is
    // available.
    m_cutterBefore = m_environment->GetString(PrEnv_CutBefore);
    m_cutterAfter = m_environment->GetString(PrEnv_CutAfter);
    m_cutterLater = m_environment->GetString(PrEnv_CutLater);
    if (m_environment->GetSettings() && m_environment->GetSettings()->GetInt(IniForCutting)) {
        int mode = m_environment->GetInt(PrEnv_LastCutMode);
        // A stored mode of 0 is replaced by 4, so cutting starts switched on when the settings ask
        // for it.
        SetCutMode(mode ? mode : 4);
    }

    m_inkLimitBeforeDensity = m_environment->GetInt(PrEnv_InkLimitVorDichte);
    m_inkLimitMode = m_environment->GetInt(PrEnv_InkLimitMode);
}

bool CJetDevice::LoadDriver() {
    CString file = m_environment->GetString(PrEnv_DriverLib);
    if (file.IsEmpty() || CDynamicLibrary::ResolvePath(file).IsEmpty() || !m_driverModule.Load(file)) {
        m_error = JET_ERROR_DRIVER_FILE;
        return false;
    }
    CDynamicLibrary& lib = m_driverModule;
    m_driver.init = lib.GetFunction<decltype(m_driver.init)>("jetdevInit");
    m_driver.exit = lib.GetFunction<decltype(m_driver.exit)>("jetdevExit");
    m_driver.jobOpen = lib.GetFunction<decltype(m_driver.jobOpen)>("jetdevJobOpen");
    m_driver.jobClose = lib.GetFunction<decltype(m_driver.jobClose)>("jetdevJobClose");
    m_driver.info = lib.GetFunction<decltype(m_driver.info)>("jetdevInfo");
    m_driver.outputInit = lib.GetFunction<decltype(m_driver.outputInit)>("jetdevOutputInit");
    m_driver.outputExit = lib.GetFunction<decltype(m_driver.outputExit)>("jetdevOutputExit");
    m_driver.outputOneRow = lib.GetFunction<decltype(m_driver.outputOneRow)>("jetdevOutputOneRow");
    m_driver.outputGetBuffer = lib.GetFunction<decltype(m_driver.outputGetBuffer)>("jetdevOutputGetBuffer");
    m_driver.getVersion = lib.GetFunction<decltype(m_driver.getVersion)>("jetdevGetVersion");
    // The low byte must equal the interface number and the high byte must be at least 1; 0x0203
    // splits into 3 and 2. A library without jetdevGetVersion counts as version 0 and is refused
    // by the high byte.
    std::uint16_t version = m_driver.getVersion ? m_driver.getVersion() : 0;
    if ((version & 0xFF) != JETDEV_INTERFACE || (version >> 8) < 1 || !m_driver.Complete()) {
        // Clearing the table leaves no entry point of a refused driver to call; the module itself
        // stays loaded until the destructor.
        m_driver = DriverExports();
        m_error = JET_ERROR_DRIVER_VERSION;
        return false;
    }
    return true;
}

void CJetDevice::ReadPlanes() {
    // The preset 4 is the count when the driver leaves the value untouched.
    int count = InfoInt(JETDEV_INFO_PLANES, 4);
    if (count < 1 || count > kMaxPlanes) {
        m_error = JET_ERROR_DRIVER;
        return;
    }
    m_planeCount = count;
    m_planeColour.assign(count, 0);
    m_planeLogicalInk.assign(count, 0);
    int light = 0;
    for (int j = 0; j < count; ++j) {
        m_planeColour[j] = m_environment->GetIndexedInt(PrEnv_Col, j);
        int logical = m_environment->GetIndexedInt(PrEnv_LogCol, j);
        // 99 means that the logical ink is the plane colour itself.
        m_planeLogicalInk[j] = logical == 99 ? m_planeColour[j] : logical;
        if (IsLightInk(m_planeLogicalInk[j])) ++light;
    }
    // Light planes get no curve of their own. Six planes with logical inks 0, 1, 2, 3, 7 and 8
    // leave 4, so CreateConverter treats the printer as a four-ink one.
    m_logicalInkCount = count - light;
}

// The order matters: the dither library holds a pointer to this device and goes first, the driver
// is stopped while its code is still loaded, and the settings given to init are released after
// that.
CJetDevice::~CJetDevice() {
    m_cutDevice.reset();
    m_cutEnvironment.reset();
    m_printerProfile.reset();
    m_ditherLib.Unload();
    // A driver that was never started (missing, refused) is never asked to stop.
    if (m_initCalled && m_driver.exit) m_driver.exit(m_driverHandle);
    m_driver = DriverExports();
    m_driverModule.Unload();
    m_driverSettings.reset();
    m_ditherList.reset();
}

// Without a started driver nothing is called and 0 is returned, so variables behind `in` and `out`
// keep the values the caller put there.
int CJetDevice::Info(int code, std::intptr_t in, std::intptr_t out) {
    if (!m_initCalled || !m_driver.info) return 0;
    return m_driver.info(m_driverHandle, code, in, out);
}

// The driver writes through the pointer, and its return value is ignored. `preset` is therefore
// the answer to a code the driver does not fill in.
int CJetDevice::InfoInt(int code, int preset) {
    std::int32_t value = preset;
    Info(code, 0, reinterpret_cast<std::intptr_t>(&value));
    return value;
}

double CJetDevice::InfoResolution() {
    double value = 0.0;
    Info(JETDEV_INFO_RESOLUTION, 0, reinterpret_cast<std::intptr_t>(&value));
    // An infinite or NaN answer becomes 0, since the margin setters convert products of this value
    // to integers.
    return std::isfinite(value) ? value : 0.0;
}

// The preset makes a driver that gives no error code count as failed. A driver that reports 0
// clears m_error.
void CJetDevice::FetchDriverError() { m_error = InfoInt(JETDEV_INFO_ERROR, JET_ERROR_DRIVER); }

int CJetDevice::TakeError() {
    int error = m_error;
    m_error = 0;
    return error;
}

int CJetDevice::OpenJob(const char* name) {
    if (!m_initCalled) return 0;
    int result = m_driver.jobOpen(m_driverHandle, name ? name : "", m_jobOpenFlag ? "" : nullptr);
    if (!result) FetchDriverError();
    return result;
}

void CJetDevice::CloseJob() {
    if (m_initCalled) m_driver.jobClose(m_driverHandle);
}

void CJetDevice::SendTextNames() {
    auto text = [this](int code, const char* name) { Info(code, 0, reinterpret_cast<std::intptr_t>(name)); };
    // The plain names are sent first, so names from an earlier cut mode do not linger. The modes
    // then replace just the ones they need: mode 1 keeps "Ende", modes 2 and 3 keep "Start2".
    text(JETDEV_INFO_STARTTEXT, "Start");
    text(JETDEV_INFO_ENDTEXT, "Ende");
    text(JETDEV_INFO_START2TEXT, "Start2");
    switch (m_cutMode) {
    case 1:
        text(JETDEV_INFO_STARTTEXT, "StartCutLater");
        text(JETDEV_INFO_START2TEXT, "Start2CutLater");
        break;
    case 2:
        text(JETDEV_INFO_STARTTEXT, "StartCutBefore");
        text(JETDEV_INFO_ENDTEXT, "EndeCutBefore");
        break;
    case 3:
        text(JETDEV_INFO_STARTTEXT, "StartCutAfter");
        text(JETDEV_INFO_ENDTEXT, "EndeCutAfter");
        break;
    default:
        break;
    }
}

int CJetDevice::StartOutput(int width) {
    if (!m_initCalled) return 0;
    ReadPerfTestLevel();
    m_colourLimit = ComputeColourLimit(m_environment->GetInt(PrEnv_ColorLimit), m_inkLimitBeforeDensity);

    m_densityPath = DensityPathFor(m_environment->GetString(PrEnv_Density));
    // Cleared so that the test after LoadDensity sees a density failure of this call; LoadDensity
    // returns 1 even when the file could not be opened.
    m_error = 0;
    LoadDensity();
    // Kept in a local because SetupDither sets m_error back to 0.
    const bool densityFailed = m_error == JET_ERROR_DENSITY;
    if (!LoadPrinterProfile()) return 0;

    m_bitUcr = m_environment->GetInt(PrEnv_BitUcr);
    m_noBlack = m_environment->GetInt(PrEnv_NoBlack);
    m_abortFlag = 0;
    m_windowBase = 0;
    // Row -1 is a start marker: the sending loops step over it without output, so row 0 is the
    // first one sent.
    m_nextRow = -1;
    m_highestRow = -1;
    m_windowRows = 0;
    m_rowBytes = 0;

    SendTextNames();

    if (!CapabilitiesAllowOutput(m_capabilities)) {
        m_error = JET_ERROR_DRIVER;
        return 0;
    }
    if (m_ditherList && m_ditherList->GetCount() > 0) {
        SetupDither();
        // A non-zero answer from the callback stops the job, and so does having no callback. If
        // the operator goes on, m_error stays 0 and the default curves are used.
        if (!m_error && densityFailed) {
            // The print would run on default curves: the operator decides before any row is sent.
            if (!m_warningCallback || m_warningCallback(m_warningContext, JET_ERROR_DENSITY)) {
                m_error = JET_ERROR_DENSITY;
                return 0;
            }
        }
        if (!m_error) {
            // 64-bit arithmetic lets the range check see a product that would overflow an int. For
            // scale 2 and delay 3 the window needs 2 * (2 * 3 - 1) = 10 rows.
            const long long deviceWidth = static_cast<long long>(width) * m_ditherScale;
            const long long rows = static_cast<long long>(m_ditherScale) * (2 * m_ditherDelay - 1);
            if (deviceWidth < 0 || deviceWidth > 0x7FFFFFFF || rows > 0x7FFFFFFF) {
                m_error = JET_ERROR_ROW_BUFFER;
                return 0;
            }
            if (!m_driver.outputInit(m_driverHandle, static_cast<int>(deviceWidth), static_cast<int>(rows))) {
                FetchDriverError();
                return 0;
            }
            // Asked after outputInit, as the window belongs to the output just started; 0 rows
            // makes GetRowBuffer refuse requests.
            m_windowRows = InfoInt(JETDEV_INFO_WINDOWROWS, 0);
            m_rowBytes = InfoInt(JETDEV_INFO_ROWBYTES, 0);
            // A window smaller than the dither's lag would hand out slots of rows not yet sent.
            if (m_windowRows < rows) m_error = JET_ERROR_ROW_BUFFER;
        }
    } else {
        m_error = JET_ERROR_DITHER_FILE;
    }
    if (!m_error) {
        // Asks for slot 0 of every plane, so a missing buffer ends the start here and not in the
        // middle of the dither.
        for (int j = 0; j < m_planeCount; ++j) {
            if (!m_driver.outputGetBuffer(m_driverHandle, 0, m_planeColour[j])) {
                m_error = JET_ERROR_ROW_BUFFER;
                break;
            }
        }
    }
    return m_error ? 0 : 1;
}

std::uint8_t* CJetDevice::GetRowBuffer(int row, int plane) {
    if (row < 0 || plane < 0 || plane >= m_planeCount || m_windowRows <= 0) return nullptr;
    // Only a new highest row moves the output on; going back to an earlier row just returns its
    // slot again.
    if (row > m_highestRow) {
        m_highestRow = row;
        m_windowBase = row - row % m_windowRows;
        // A row is sent once a row m_ditherLag further on is requested. With a lag of 6, asking
        // for row 6 sends row 0. If sending fails, m_nextRow stays on the unsent row and the
        // requested buffer is still returned.
        while (m_nextRow + m_ditherLag <= row) {
            if (m_nextRow >= 0 && !OutputRow()) break;
            ++m_nextRow;
        }
    }
    // The window is a ring: with 10 rows, rows 3, 13 and 23 share slot 3. A row must therefore
    // have been sent before the row one window later is written.
    int slot = row % m_windowRows;
    return m_driver.outputGetBuffer(m_driverHandle, slot, m_planeColour[plane]);
}

// Bits set in all of the first three planes move to the fourth. With 1110, 1100 and 0110 the
// common bit is 0100: the fourth plane gains it and the others become 1010, 1000 and 0010. All
// four buffers are fetched before any is changed, so a missing one leaves the row as it was.
void CJetDevice::MergeBitUcr(int slot) {
    if (m_planeCount < 4 || m_rowBytes <= 0) return;
    std::uint8_t* p[4];
    for (int j = 0; j < 4; ++j) {
        p[j] = m_driver.outputGetBuffer(m_driverHandle, slot, m_planeColour[j]);
        if (!p[j]) return;
    }
    for (int b = 0; b < m_rowBytes; ++b) {
        std::uint8_t common = p[0][b] & p[1][b] & p[2][b];
        p[3][b] |= common;
        p[0][b] &= static_cast<std::uint8_t>(~common);
        p[1][b] &= static_cast<std::uint8_t>(~common);
        p[2][b] &= static_cast<std::uint8_t>(~common);
    }
}

// The reverse of MergeBitUcr: what the fourth plane prints is added to the first three, and the
// fourth is emptied.
void CJetDevice::MergeNoBlack(int slot) {
    if (m_planeCount < 4 || m_rowBytes <= 0) return;
    std::uint8_t* p[4];
    for (int j = 0; j < 4; ++j) {
        p[j] = m_driver.outputGetBuffer(m_driverHandle, slot, m_planeColour[j]);
        if (!p[j]) return;
    }
    for (int b = 0; b < m_rowBytes; ++b) {
        p[0][b] |= p[3][b];
        p[1][b] |= p[3][b];
        p[2][b] |= p[3][b];
        p[3][b] = 0;
    }
}

int CJetDevice::OutputRow() {
    // From level 1 on, neither the callback nor the driver is called, but the row counts as sent
    // so that the row counter keeps moving.
    if (GetPerfTestLevel() >= 1) return 1;
    // A callback returning 0 is an abort, noted in m_abortFlag and not in m_error.
    if (m_rowCallback && !m_rowCallback()) {
        m_abortFlag = 1;
        return 0;
    }
    if (m_windowRows > 0 && m_nextRow >= 0) {
        // The planes are merged at the last moment, when the lag has passed or the job is ending,
        // because the dither may still write to a row before that. With both flags set,
        // MergeNoBlack runs last and the fourth plane ends up empty.
        int slot = m_nextRow % m_windowRows;
        if (m_bitUcr) MergeBitUcr(slot);
        if (m_noBlack) MergeNoBlack(slot);
    }
    if (m_driver.outputOneRow(m_driverHandle)) return 1;
    FetchDriverError();
    return 0;
}

int CJetDevice::FinishOutput() {
    if (!m_initCalled) return 0;
    // Sends the rows the lag held back: after row 9 with a lag of 2, rows 8 and 9 are still
    // waiting. Without any row the loop just steps over the start marker. outputExit is called
    // even if a row fails, so the driver can close its output.
    while (m_nextRow <= m_highestRow) {
        if (m_nextRow >= 0 && !OutputRow()) break;
        ++m_nextRow;
    }
    if (m_driver.outputExit(m_driverHandle)) return 1;
    FetchDriverError();
    return 0;
}

void CJetDevice::SetPrintSize(int width, int length) {
    Info(JETDEV_INFO_PRINTWIDTH, 0, static_cast<std::intptr_t>(width) * m_ditherScale);
    Info(JETDEV_INFO_PRINTLENGTH, 0, static_cast<std::intptr_t>(length) * m_ditherScale);
}

void CJetDevice::SetMarginLeft(int length) {
    // The length is scaled by the driver's own resolution, so m_ditherScale is not applied. At
    // resolution 600 a length of 1000 gives 333.3, which is cut to 333.
    Info(JETDEV_INFO_MARGINLEFT, 0, static_cast<std::intptr_t>(std::trunc(length * InfoResolution() * (1.0 / 1800))));
}
void CJetDevice::SetMarginTop(int length) {
    Info(JETDEV_INFO_MARGINTOP, 0, static_cast<std::intptr_t>(std::trunc(length * InfoResolution() * (1.0 / 1800))));
}
void CJetDevice::SetMarginBottom(int length) {
    Info(JETDEV_INFO_MARGINBOTTOM, 0,
         static_cast<std::intptr_t>(std::trunc(length * InfoResolution() * (1.0 / 1800))));
}

// A job pixel covers m_ditherScale driver pixels, so 1200 at scale 2 is reported as 600.
double CJetDevice::GetResolution() { return InfoResolution() / m_ditherScale; }
int CJetDevice::GetMaxWidth() { return InfoInt(JETDEV_INFO_MAXWIDTH, 0) / m_ditherScale; }
int CJetDevice::GetMaxLength() { return InfoInt(JETDEV_INFO_MAXLENGTH, 0) / m_ditherScale; }
int CJetDevice::HasMediaSize() { return InfoInt(JETDEV_INFO_HASMEDIASIZE, 0); }

int CJetDevice::GetMediaSize(int* width, int* length) {
    int result = InfoInt(JETDEV_INFO_MEDIAQUERY, 0);
    // The last known size is the preset, so a driver that does not fill in the values leaves it
    // unchanged.
    std::int32_t w = m_mediaWidth, l = m_mediaLength;
    Info(JETDEV_INFO_MEDIASIZE, reinterpret_cast<std::intptr_t>(&w), reinterpret_cast<std::intptr_t>(&l));
    m_mediaWidth = w;
    m_mediaLength = l;
    if (width) *width = m_mediaWidth;
    if (length) *length = m_mediaLength;
    return result;
}

int CJetDevice::GetInkTotals(int totals[7]) {
    for (int j = 0; j < 7; ++j) totals[j] = 0;
    // The colour goes in through `in`. Planes beyond the seventh are not reported, and entries
    // without a plane stay 0.
    for (int j = 0; j < std::min(m_planeCount, 7); ++j) {
        std::int32_t value = 0;
        Info(JETDEV_INFO_INKTOTAL, m_planeColour[j], reinterpret_cast<std::intptr_t>(&value));
        totals[j] = value;
    }
    return 1;
}

int CJetDevice::GetDriverSettingsSize() { return InfoInt(JETDEV_INFO_SETTINGSSIZE, 0); }

int CJetDevice::GetDriverSettings(void* block) {
    std::int32_t result = 0;
    // The result comes back through `in` here and in SetDriverSettings, as `out` carries the
    // block; EditDriverSettings has its result in `out`.
    Info(JETDEV_INFO_GETSETTINGS, reinterpret_cast<std::intptr_t>(&result), reinterpret_cast<std::intptr_t>(block));
    return result;
}

int CJetDevice::SetDriverSettings(const void* block) {
    std::int32_t result = 0;
    Info(JETDEV_INFO_SETSETTINGS, reinterpret_cast<std::intptr_t>(&result), reinterpret_cast<std::intptr_t>(block));
    return result;
}

int CJetDevice::EditDriverSettings(void* window) {
    std::int32_t result = 0;
    Info(JETDEV_INFO_EDITSETTINGS, reinterpret_cast<std::intptr_t>(window), reinterpret_cast<std::intptr_t>(&result));
    return result;
}

int CJetDevice::CanMakeCopies() { return InfoInt(JETDEV_INFO_CANCOPY, 0); }
void CJetDevice::SetCopies(int copies) { Info(JETDEV_INFO_COPIES, 0, copies); }
void CJetDevice::PollStatus() { Info(JETDEV_INFO_POLL, 0, 0); }

void CJetDevice::SetRowCallback(RowCallback callback) {
    // Kept here as well as given to the driver, because OutputRow asks it before each row it
    // sends.
    m_rowCallback = callback;
    Info(JETDEV_INFO_ROWCALLBACK, 0, reinterpret_cast<std::intptr_t>(callback));
}

void CJetDevice::SetWarningCallback(WarningCallback callback, void* context) {
    m_warningCallback = callback;
    m_warningContext = context;
}

void CJetDevice::SetSharpen(int flag, int store) {
    m_sharpen = flag;
    // Without `store` the change lasts only as long as this object; the environment keeps its old
    // value.
    if (store) m_environment->PutInt(PrEnv_Sharpen, flag);
}

void CJetDevice::SetMirror(int flag, int store) {
    m_mirror = flag;
    if (store) m_environment->PutInt(PrEnv_Mirror, flag);
}

int CJetDevice::SetDensityFile(const char* path) {
    // The environment keeps the bare file name. StartOutput builds the path again from that name
    // and the density folder, so the full path given here applies until then.
    m_environment->PutString(PrEnv_Density, SplitFileName(path ? path : ""));
    m_densityPath = path ? path : "";
    return LoadDensity();
}

// Returns 1 in every case; a file that cannot be opened shows only in m_error. An empty name is no
// error. Both end with default curves, one for each logical ink, so the converters have curves to
// work with.
int CJetDevice::LoadDensity() {
    if (!SplitFileName(m_densityPath).IsEmpty()) {
        if (m_densityDoc.Open(m_densityPath)) return 1;
        m_error = JET_ERROR_DENSITY;
    }
    m_densityDoc.Clear();
    m_densityDoc.GetDensities().Initialize(m_logicalInkCount);
    return 1;
}

int CJetDevice::SetPrinterProfile(const char* path) {
    CString file = SplitFileName(path ? path : "");
    if (m_environment->GetSettings()) m_environment->GetSettings()->PutString(IniCpPrinter, file);
    m_environment->PutString(PrEnv_ICCProfile, file);
    m_profilePath = path ? path : "";
    return LoadPrinterProfile();
}

int CJetDevice::LoadPrinterProfile() {
    if (!m_printerProfile) m_printerProfile = std::make_unique<CPrinterProfile>(m_logicalInkCount);
    // The name is read from the environment, so SetPrinterProfile has to store it before calling
    // this.
    CString file = m_environment->GetString(PrEnv_ICCProfile);
    // No profile is a valid choice: the old one is cleared and the call succeeds.
    if (SplitFileName(file).IsEmpty()) {
        m_profilePath = "";
        m_printerProfile->ClearProfile();
        return 1;
    }
    m_profilePath = BuildFileName(GetAppSettings().GetPrinterFolder(), file);
    if (m_printerProfile->LoadIccFile(m_profilePath)) return 1;
    m_error = m_printerProfile->GetError();
    return 0;
}

const std::vector<CString>& CJetDevice::GetDitherMethod(CString* name) const {
    if (name) *name = m_ditherMethod;
    // A reference is returned, so the case without a list needs a member that outlives the call.
    return m_ditherList ? m_ditherList->GetNames() : m_noMethods;
}

void CJetDevice::SetDitherMethod(const char* name) {
    m_environment->PutString(PrEnv_DitherMethod, name ? name : "");
    m_ditherMethod = name ? name : "";
    SetupDither();
}

int CJetDevice::SetupDither() {
    // Drops any earlier error; callers that still need one must save it first, as StartOutput
    // does.
    m_error = 0;
    int index = m_ditherList ? m_ditherList->IndexOf(m_ditherMethod) : 0;
    CString file = m_ditherList ? m_ditherList->GetLibrary(index) : CString();
    CString parameters = m_ditherList ? m_ditherList->GetParameters(index) : CString();
    int driverWidth = InfoInt(JETDEV_INFO_MAXWIDTH, 0);
    std::uint16_t version = 0;
    if (!m_ditherLib.Load(&version, file, IniFile.GetFileName(), parameters, this, &RowBufferCallback, driverWidth)) {
        switch (m_ditherLib.GetError()) {
        case DITHER_ERROR_FILE: m_error = JET_ERROR_DITHER_FILE; break;
        case DITHER_ERROR_VERSION: m_error = JET_ERROR_DITHER_VERSION; break;
        default: m_error = JET_ERROR_DRIVER; break;
        }
        return 0;
    }
    // The presets serve a library that does not answer: scale 1, and delay 0, which the clamp
    // below raises to 1.
    std::int32_t scale = 1;
    m_ditherLib.LibInfo(DITHER_LIBINFO_SCALE, 0, reinterpret_cast<std::intptr_t>(&scale));
    std::int32_t delay = 0;
    m_ditherLib.LibInfo(DITHER_LIBINFO_DELAY, 0, reinterpret_cast<std::intptr_t>(&delay));
    // A scale below 1 cannot map job pixels; a delay of 0 would send rows before they are dithered.
    m_ditherScale = std::clamp<std::int32_t>(scale, 1, 64);
    m_ditherDelay = std::clamp<std::int32_t>(delay, 1, 1024);
    // Counted in driver rows: scale 2 and delay 3 hold a row back until the sixth row after it.
    m_ditherLag = m_ditherScale * m_ditherDelay;
    // The instances' columns are job pixels; a driver without a width gives no limit.
    m_ditherLib.SetMaxWidth(driverWidth > 0 ? driverWidth / m_ditherScale : 0);
    // Repeated on each setup, because the values go to the library that has just been loaded.
    SetLightInkParameters();
    return 1;
}

void CJetDevice::SetLightInkParameters() {
    // The first m_logicalInkCount planes are taken as base inks, so the light planes have to come
    // after them. With logical inks 0, 1, 2, 3, 7 and 8, plane 4 supplies the values for ink 0 and
    // plane 5 those for ink 1.
    for (int i = 0; i < m_logicalInkCount; ++i) {
        for (int j = 0; j < m_planeCount; ++j) {
            int light = m_planeLogicalInk[j];
            if (!LightInkLevelFor(light, m_planeLogicalInk[i])) continue;
            std::int32_t v = m_environment->GetIndexedInt(PrEnv_VMT, light);
            // A negative entry means not set and the library keeps its own value; anything above
            // 100 is sent as 100.
            if (v >= 0) {
                std::int32_t value = std::min(v, 100);
                m_ditherLib.LibInfo(DITHER_LIBINFO_LIGHTVMT, i, reinterpret_cast<std::intptr_t>(&value));
            }
            v = m_environment->GetIndexedInt(PrEnv_MMT, light);
            if (v >= 0) {
                std::int32_t value = std::min(v, 100);
                m_ditherLib.LibInfo(DITHER_LIBINFO_LIGHTMMT, i, reinterpret_cast<std::intptr_t>(&value));
            }
        }
    }
}

CString CJetDevice::GetPort() const { return m_environment->GetString(PrEnv_Port); }

int CJetDevice::IsCutModeAvailable(int mode) const {
    // Modes 0 and 4 need no cutter of their own; the other three exist only if the environment
    // names one.
    switch (mode) {
    case 0:
    case 4: return 1;
    case 1: return !m_cutterLater.IsEmpty();
    case 2: return !m_cutterBefore.IsEmpty();
    case 3: return !m_cutterAfter.IsEmpty();
    default: return 0;
    }
}

int CJetDevice::HasCutModes() const { return IsCutModeAvailable(2) || IsCutModeAvailable(3) || IsCutModeAvailable(1); }

void CJetDevice::SetCutMode(int mode) {
    // A mode that is not available changes neither m_cutMode nor the stored value, but the cut
    // device is still rebuilt for the current mode.
    if (IsCutModeAvailable(mode)) {
        m_cutMode = mode;
        m_environment->PutInt(PrEnv_LastCutMode, mode);
    }
    // The default driver serves mode 4. The choice must be in m_cutEnvironment before the
    // CCutDevice is made from it.
    CString driver = m_cutEnvironment->GetString(CutEnv_DefaultCutDriver);
    if (m_cutMode == 1 && !m_cutterLater.IsEmpty()) driver = m_cutterLater;
    if (m_cutMode == 2 && !m_cutterBefore.IsEmpty()) driver = m_cutterBefore;
    if (m_cutMode == 3 && !m_cutterAfter.IsEmpty()) driver = m_cutterAfter;
    m_cutEnvironment->PutString(CutEnv_Driver, driver);
    m_cutDevice.reset();
    if (m_cutMode != 0) {
        m_cutDevice = std::make_unique<CCutDevice>(m_cutEnvironment.get());
        // A device without a context is dropped, so a non-null m_cutDevice has one.
        if (!m_cutDevice->GetContext()) m_cutDevice.reset();
    }
}

std::unique_ptr<CInkConverter> CJetDevice::CreateConverter(int width) {
    // The curve sets hold plain pointers and no copies, so a converter should be dropped before
    // the densities are loaded or cleared again. m_colourLimit is computed in StartOutput, which
    // therefore comes first.
    const CDensities& densities = m_densityDoc.GetDensities();
    std::unique_ptr<CInkConverter> converter;
    // With other than four inks each goes through its own curve, and neither the limit nor the
    // shift applies.
    if (m_logicalInkCount != 4) {
        converter = std::make_unique<CChannelLookup>(m_logicalInkCount, densities);
    } else if (m_inkLimitMode == 1) {
        // The shift works on 8-bit values; a limit in the curve scale is brought to that scale.
        int limit = m_inkLimitBeforeDensity ? m_colourLimit : static_cast<int>(m_colourLimit * 255LL / 4095);
        converter = std::make_unique<CInkShiftConverter>(densities, limit);
    } else {
        converter = std::make_unique<CInkLimitConverter>(densities, m_colourLimit, m_inkLimitBeforeDensity);
    }
    int black = m_environment->GetInt(PrEnv_BlackEnhanceBlack);
    // A threshold of 0 switches the enhancement off. Otherwise the filter runs ahead of the chosen
    // converter, so the cyan and magenta it adds count towards the ink limit.
    if (black != 0) {
        int cyan = m_environment->GetInt(PrEnv_BlackEnhanceCyan);
        int magenta = m_environment->GetInt(PrEnv_BlackEnhanceMagenta);
        converter = std::make_unique<CConverterChain>(
            width, std::make_unique<CBlackEnhancer>(m_logicalInkCount, black, cyan, magenta), std::move(converter));
    }
    return converter;
}
