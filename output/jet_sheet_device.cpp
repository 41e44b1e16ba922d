/*
 * Adapts a CJetDevice to the two interfaces that jobs and print runs work with, holding a
 * reference to the device and no state of its own. Calls go straight to the device or to the
 * environment it was built from, so a setting changed there shows in the next call. What is added
 * here is the text form of the dither settings, the sized block for driver settings and the choice
 * of row writer. That writer comes back inside a small owning wrapper, through which the run
 * pushes its rows.
 */
#include "output/jet_sheet_device.h"

#include "output/cutter_plugin.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "colormgmt/printer_profile.h"
#include "output/dither_list.h"
#include "output/image_row_writer.h"
#include "output/jet_device.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"

namespace {

// Owns one CImageRowWriter and presents it as the run's IRunRowWriter. The forwards do not check
// the pointer, so the writer passed in must not be null.
class CJetRunWriter : public IRunRowWriter {
public:
    explicit CJetRunWriter(std::unique_ptr<CImageRowWriter> writer) : m_writer(std::move(writer)) {}

    void SetProgress(CProgress* progress) override { m_writer->SetProgress(progress); }
    int Begin() override { return m_writer->Begin(); }
    void End() override { m_writer->End(); }
    int PushRow(const std::uint8_t* row, int outputRow) override { return m_writer->PushRow(row, outputRow); }
    int GetError() const override { return m_writer->GetError(); }
    void FreeMirrorBuffer() override { m_writer->FreeMirrorBuffer(); }
    // The pointer is only lent and dies with this wrapper.
    CImageRowWriter* GetImageRowWriter() override { return m_writer.get(); }

private:
    std::unique_ptr<CImageRowWriter> m_writer;
};

// The device ink of a one-ink colour model, -1 for the models that carry all inks.
int SingleInkOf(int colorModel) {
    // Device inks count from 0 as cyan, magenta, yellow, black, so model 2 (black) gives 3 and
    // model 3 (cyan) gives 0. Because 0 is a real ink, callers must test for >= 0, not for
    // non-zero.
    switch (colorModel) {
    case 2: return 3;
    case 3: return 0;
    case 4: return 1;
    case 5: return 2;
    default: return -1;
    }
}

}  // namespace

ISheetCutter* CJetSheetDevice::GetSheetCutter() { return m_device.GetCutDevice(); }

void CJetSheetDevice::SetMarginLeft(int length) { m_device.SetMarginLeft(length); }
void CJetSheetDevice::SetMarginTop(int length) { m_device.SetMarginTop(length); }
void CJetSheetDevice::SetMarginBottom(int length) { m_device.SetMarginBottom(length); }
int CJetSheetDevice::GetCutMode() { return m_device.GetCutMode(); }
int CJetSheetDevice::CanMakeCopies() { return m_device.CanMakeCopies(); }
void CJetSheetDevice::SetCopies(int copies) { m_device.SetCopies(copies); }
int CJetSheetDevice::GetMirror() { return m_device.GetMirror(); }
int CJetSheetDevice::GetSharpen() { return m_device.GetSharpen(); }
CString CJetSheetDevice::GetPrintEnvironment() { return m_device.GetEnvironment()->GetSectionName(); }
// This is the setting stored in the environment, not the limit in converter units that the device
// itself holds.
int CJetSheetDevice::GetColorLimit() { return m_device.GetEnvironment()->GetInt(PrEnv_ColorLimit); }
CString CJetSheetDevice::GetDitherMethod() { return m_device.GetDitherMethodName(); }

// Finds the method by name and uses its position to fetch the library and parameters. Library
// "a.dll" with parameters "2,5" gives "a.dll,2,5"; without parameters the library name stands
// alone, with no trailing comma. An unknown method gives an empty string.
CString CJetSheetDevice::GetDitherSettings(const CString& method) {
    const CDitherList list(m_device.GetEnvironment()->GetString(PrEnv_DitherList));
    const std::vector<CString>& names = list.GetNames();
    const auto found = std::find(names.begin(), names.end(), method);
    if (found == names.end()) return CString();
    const int index = int(found - names.begin());
    const CString parameters = list.GetParameters(index);
    return parameters.IsEmpty() ? list.GetLibrary(index) : list.GetLibrary(index) + "," + parameters;
}

CString CJetSheetDevice::GetDensityFile() { return m_device.GetDensityPath(); }
CString CJetSheetDevice::GetPrinterProfile() { return m_device.GetPrinterProfilePath(); }

uint32_t CJetSheetDevice::GetDriverSettingsSize() {
    const int size = m_device.GetDriverSettingsSize();
    // The block starts with a four-byte size word, so a smaller or negative answer from the device
    // counts as no settings at all.
    return size >= 4 ? uint32_t(size) : 0;
}

void CJetSheetDevice::GetDriverSettings(uint8_t* block) {
    const uint32_t size = GetDriverSettingsSize();
    if (!block || size == 0) return;
    // The size must be written after the fill, which would wipe it, and before the device call, so
    // that the device receives a block that already states its length.
    std::fill(block, block + size, uint8_t(0));
    std::memcpy(block, &size, sizeof size);
    m_device.GetDriverSettings(block);
}

void CJetSheetDevice::SetPrintSize(int width, int length) { m_device.SetPrintSize(width, length); }
int CJetSheetDevice::StartOutput(int width) { return m_device.StartOutput(width); }
int CJetSheetDevice::TakeError() { return m_device.TakeError(); }
void CJetSheetDevice::ClearPrinterProfile() { m_device.SetPrinterProfile(""); }
int CJetSheetDevice::FinishOutput() { return m_device.FinishOutput(); }
int CJetSheetDevice::GetInkTotals(int totals[7]) { return m_device.GetInkTotals(totals); }
int CJetSheetDevice::GetMirror() const { return m_device.GetMirror(); }
int CJetSheetDevice::GetSharpen() const { return m_device.GetSharpen(); }
int CJetSheetDevice::GetAbortFlag() const { return m_device.GetAbortFlag(); }
const CProfileBase* CJetSheetDevice::GetRenderProfile() const { return m_device.GetPrinterProfile(); }

std::unique_ptr<IRunRowWriter> CJetSheetDevice::CreateWriter(int colorModel, int left, int width, int height) {
    std::unique_ptr<CImageRowWriter> writer;
    const int ink = SingleInkOf(colorModel);
    if (ink >= 0) {
        writer = std::make_unique<CSingleInkRowWriter>(ink, &m_device, left, width, height);
    } else {
        const CPrinterProfile* profile = m_device.GetPrinterProfile();
        // Without a profile, pixels carry one channel per logical ink. The profile is looked up
        // now, so it has to be set or cleared before the writer is created.
        const int channels = profile ? profile->GetChannels() : m_device.GetLogicalInkCount();
        writer = std::make_unique<CInkRowWriter>(channels, &m_device, left, width, height);
    }
    return std::make_unique<CJetRunWriter>(std::move(writer));
}
