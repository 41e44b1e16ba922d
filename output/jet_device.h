// CJetDevice: one printer as a print environment describes it. It loads the printer-driver plug-in
// (plugins/sdk/jetdev.h), holds the dither library of the current method, the density curves, the printer
// profile and the cutter of the current cut mode, and carries a print's output row by row: output start,
// the driver's window of row buffers that the dither library fills, and output end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "output/dither_lib.h"
#include "platform/base/cstring.h"
#include "platform/base/dynamic_library.h"
#include "platform/density/density_doc.h"
#include "plugins/sdk/jetdev.h"

class CCutDevice;
class CCutEnv;
class CDeviceEnv;
class CDitherList;
class CInkConverter;
class CPluginSettings;
class CPrinterProfile;

// Device error codes besides the driver's own.
enum : int {
    JET_ERROR_DRIVER_FILE = 202,    // the driver file does not exist or does not load
    JET_ERROR_DITHER_FILE = 204,    // no dither method, or its library file is missing
    JET_ERROR_DRIVER = 206,         // the driver named no code of its own; the dither refused to start;
                                    // the driver's capabilities do not allow output
    JET_ERROR_DRIVER_VERSION = 208, // a driver export is missing or the version word is wrong
    JET_ERROR_DITHER_VERSION = 209, // the dither library's version word or exports are wrong
    JET_ERROR_DENSITY = 212,        // the density file does not open
    JET_ERROR_ROW_BUFFER = 221,     // no row buffer for a plane, or a row window too small
};

class CJetDevice {
public:
    using RowCallback = JETDEV_ROWCALLBACK;
    // Answers a warning that comes up during an output start (the print run's abort callback);
    // non-zero stops the output.
    using WarningCallback = int (*)(void* context, int code);

    // Afterwards GetError tells whether the device is usable. The environment outlives the device.
    explicit CJetDevice(CDeviceEnv* environment);
    ~CJetDevice();
    CJetDevice(const CJetDevice&) = delete;
    CJetDevice& operator=(const CJetDevice&) = delete;

    int OpenJob(const char* name);
    void SetJobOpenFlag(int flag) { m_jobOpenFlag = flag; }
    void CloseJob();

    // width in job pixels; 1 when output can begin.
    int StartOutput(int width);
    int FinishOutput();
    int OutputRow();
    // The row buffer of a device row and plane, for the dither library.
    std::uint8_t* GetRowBuffer(int row, int plane);

    void SetPrintSize(int width, int length);
    void SetMarginLeft(int length);
    void SetMarginTop(int length);
    void SetMarginBottom(int length);
    double GetResolution();
    int GetMaxWidth();
    int GetMaxLength();
    int GetStoredMaxWidth() const { return m_maxWidth; }
    int GetStoredMaxLength() const { return m_maxLength; }
    int HasMediaSize();
    int GetMediaSize(int* width, int* length);
    int GetInkTotals(int totals[7]);
    int GetDriverSettingsSize();
    int GetDriverSettings(void* block);
    int SetDriverSettings(const void* block);
    int EditDriverSettings(void* window);
    int CanMakeCopies();
    void SetCopies(int copies);
    void PollStatus();
    void SetRowCallback(RowCallback callback);
    void SetWarningCallback(WarningCallback callback, void* context);

    int GetSharpen() const { return m_sharpen; }
    void SetSharpen(int flag, int store);
    int GetMirror() const { return m_mirror; }
    void SetMirror(int flag, int store);
    const CString& GetDensityPath() const { return m_densityPath; }
    int SetDensityFile(const char* path);
    int LoadDensity();
    const CString& GetPrinterProfilePath() const { return m_profilePath; }
    int SetPrinterProfile(const char* path);
    int LoadPrinterProfile();
    CPrinterProfile* GetPrinterProfile() const { return m_printerProfile.get(); }

    // The method names of the dither list; the current method into name when given.
    const std::vector<CString>& GetDitherMethod(CString* name) const;
    const CString& GetDitherMethodName() const { return m_ditherMethod; }
    void SetDitherMethod(const char* name);
    int SetupDither();
    CDitherLib* GetDitherLib() { return &m_ditherLib; }
    int GetDitherScale() const { return m_ditherScale; }
    int GetDitherDelay() const { return m_ditherDelay; }

    const CString& GetFriendlyName() const { return m_friendlyName; }
    CString GetPort() const;
    static const char* GetSpoolDriverName() { return "SPOOLDRV.DLL"; }

    int GetError() const { return m_error; }
    void SetError(int error) { m_error = error; }
    int TakeError();
    void FetchDriverError();
    int GetAbortFlag() const { return m_abortFlag; }

    int IsCutModeAvailable(int mode) const;
    int HasCutModes() const;
    void SetCutMode(int mode);
    int GetCutMode() const { return m_cutMode; }
    CCutDevice* GetCutDevice() const { return m_cutDevice.get(); }
    CCutEnv* GetCutEnvironment() const { return m_cutEnvironment.get(); }

    // A new converter for rows of up to width pixels, owned by the caller.
    std::unique_ptr<CInkConverter> CreateConverter(int width);

    int GetPlaneCount() const { return m_planeCount; }
    int GetLogicalInkCount() const { return m_logicalInkCount; }
    int GetPlaneColour(int plane) const { return m_planeColour[plane]; }
    int GetPlaneLogicalInk(int plane) const { return m_planeLogicalInk[plane]; }
    int GetCapabilities() const { return m_capabilities; }
    int GetColourLimit() const { return m_colourLimit; }
    int GetWindowRows() const { return m_windowRows; }
    CDeviceEnv* GetEnvironment() const { return m_environment; }
    CDensityDoc& GetDensityDoc() { return m_densityDoc; }

    // The colour limit in converter units for a percentage of one full ink.
    static int ComputeColourLimit(int percent, int beforeDensity);
    static bool CapabilitiesAllowOutput(int capabilities);

private:
    struct DriverExports {
        decltype(&jetdevInit) init = nullptr;
        decltype(&jetdevExit) exit = nullptr;
        decltype(&jetdevJobOpen) jobOpen = nullptr;
        decltype(&jetdevJobClose) jobClose = nullptr;
        decltype(&jetdevInfo) info = nullptr;
        decltype(&jetdevOutputInit) outputInit = nullptr;
        decltype(&jetdevOutputExit) outputExit = nullptr;
        decltype(&jetdevOutputOneRow) outputOneRow = nullptr;
        decltype(&jetdevOutputGetBuffer) outputGetBuffer = nullptr;
        decltype(&jetdevGetVersion) getVersion = nullptr;
        bool Complete() const;
    };

    void Construct();
    bool LoadDriver();
    void ReadPlanes();
    int Info(int code, std::intptr_t in, std::intptr_t out);
    int InfoInt(int code, int preset);
    double InfoResolution();
    void SendTextNames();
    void MergeBitUcr(int slot);
    void MergeNoBlack(int slot);
    void SetLightInkParameters();

    std::unique_ptr<CCutDevice> m_cutDevice;
    int m_cutMode = 0;
    CString m_cutterBefore, m_cutterAfter, m_cutterLater;
    int m_sharpen = 0;
    int m_mirror = 0;
    JETDEV_HANDLE m_driverHandle = 0;
    bool m_initCalled = false;
    CString m_friendlyName;
    CString m_densityPath;
    CString m_profilePath;
    CDynamicLibrary m_driverModule;
    DriverExports m_driver;
    int m_capabilities = 0;
    int m_rowBytes = 0;
    int m_windowRows = 0;
    int m_nextRow = -1;
    int m_windowBase = 0;
    int m_highestRow = -1;
    std::unique_ptr<CDitherList> m_ditherList;
    CString m_ditherListSection;
    CDitherLib m_ditherLib;
    CString m_ditherMethod;
    int m_ditherScale = 1;
    int m_ditherDelay = 0;
    int m_ditherLag = 0;
    RowCallback m_rowCallback = nullptr;
    std::unique_ptr<CPrinterProfile> m_printerProfile;
    CDensityDoc m_densityDoc;
    int m_error = 0;
    int m_abortFlag = 0;
    int m_bitUcr = 0;
    int m_noBlack = 0;
    int m_colourLimit = 1020;
    int m_planeCount = 4;
    int m_logicalInkCount = 4;
    std::vector<int> m_planeColour;
    std::vector<int> m_planeLogicalInk;
    double m_resolution = 0.0;
    int m_maxWidth = 0;
    int m_maxLength = 0;
    int m_mediaWidth = 0;
    int m_mediaLength = 0;
    int m_inkLimitBeforeDensity = 1;
    int m_inkLimitMode = 0;
    CDeviceEnv* m_environment;
    int m_jobOpenFlag = 0;
    std::unique_ptr<CCutEnv> m_cutEnvironment;
    std::unique_ptr<CPluginSettings> m_driverSettings;
    WarningCallback m_warningCallback = nullptr;
    void* m_warningContext = nullptr;
    std::vector<CString> m_noMethods;
};
