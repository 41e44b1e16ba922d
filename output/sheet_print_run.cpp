/*
 * Prints the copies of a sheet's image list by sweeping down its rows and handing each image's
 * rendered row to that image's writer. PrintSheetCopies sets the print size, shares out memory,
 * starts the output and runs one SweepCopy per copy, each with a fresh CRowSweep. Failures go to
 * the list's abort callback: a non-zero answer stops the run, zero lets it go on without the
 * failed image. On the way the start row and the copies left are stored in an ini file for
 * resuming, and images, length and ink go to the print log.
 */
#include "output/sheet_print_run.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "colormgmt/app_settings.h"
#include "engine/abst_img.h"
#include "engine/memory_budget.h"
#include "engine/placed_img.h"
#include "engine/row_scanner.h"
#include "engine/sheet_print_list.h"
#include "output/print_log.h"
#include "output/print_run_device.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/progress.h"
#include "platform/base/system_info.h"

namespace {

// Images that take part in a run from that start row.
std::vector<CPlacedImg*> Taking(const CSheetPrintList& list, int startRow, bool all = false) {
    // The bottom is exclusive: with start row 500, an image with bottom 500 is done and left out,
    // while one with bottom 501 still has row 500 to print.
    std::vector<CPlacedImg*> images;
    for (CPlacedImg* placed : list)
        if (all || placed->GetImageRect().bottom > startRow) images.push_back(placed);
    return images;
}

// One image of a copy: its writer and how far it got.
struct RunImage {
    CPlacedImg* placed = nullptr;
    std::unique_ptr<IRunRowWriter> writer;
    // Also set when the writer's Begin fails, so that Finish calls End in that case too.
    bool writerBegun = false;
    bool rendering = false;
    bool active = false;
    // The callback let the run go on without this image.
    bool dropped = false;
    int rowsServed = 0;

    CAbstImg& Image() const { return *placed->GetImage(); }
    const CRect& Rect() const { return placed->GetImageRect(); }
    // Writer and image end; the image leaves the print.
    void Finish() {
        // The flags make a second call do nothing, which DestroyWriters relies on when it finishes
        // every image again.
        if (writerBegun) writer->End();
        if (rendering) Image().EndRender();
        writerBegun = rendering = active = false;
    }
};

// One sweep over one copy. The calls go CreateWriters, Run, DestroyWriters; the last may not be
// left out, since the placed images hold plain pointers to writers that this object owns.
class CRowSweep {
public:
    CRowSweep(CSheetPrintList& list, IPrintRunDevice& device, CPrintLog& log, int startRow, int rowOffset)
        : m_list(list), m_device(device), m_log(log), m_startRow(startRow), m_rowOffset(rowOffset),
          m_scanner(list) {}

    void CreateWriters(CProgress* progress);
    // Rows 0 to H; putRow is called at every resume row.
    template <class PutRow>
    void Run(PutRow putRow);
    void DestroyWriters();
    int GetResult() const { return m_stopped ? 0 : m_result; }
    int GetRowsSent() const { return m_rowsSent; }

private:
    void UpdateActive(int row);
    void BeginImage(RunImage& image);
    void ServeRow(int row);
    // The callback's answer for a failure of image; zero drops the image.
    void Fail(RunImage& image, int code);
    void Stop(int answer) { m_stopped = m_stopped || answer != 0; }

    CSheetPrintList& m_list;
    IPrintRunDevice& m_device;
    CPrintLog& m_log;
    int m_startRow;
    // Added to the row within the copy to get the output row. With height 1000 and start row 300,
    // the first copy fills output rows 0 to 699, so the second has start row 0 and offset 700.
    int m_rowOffset;
    CImageRowScanner m_scanner;
    // Held by pointer so that the addresses in m_byPlaced and m_active stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<RunImage>> m_images;
    std::unordered_map<const CPlacedImg*, RunImage*> m_byPlaced;
    std::vector<RunImage*> m_active;
    // Anything but 1 ends the serving of rows.
    int m_result = 1;
    bool m_stopped = false;
    int m_rowsSent = 0;
};

void CRowSweep::CreateWriters(CProgress* progress) {
    // Writers for the whole copy exist before its first row; each is begun only when the sweep
    // reaches the top of its image.
    for (CPlacedImg* placed : Taking(m_list, m_startRow)) {
        auto image = std::make_unique<RunImage>();
        image->placed = placed;
        placed->GetImage()->SetProgress(progress, 0);
        const CRect& r = placed->GetImageRect();
        image->writer = m_device.CreateWriter(placed->GetImage()->GetColorModel(), r.left, r.Width(), r.Height());
        image->writer->SetProgress(progress);
        placed->SetWriter(image->writer->GetImageRowWriter());
        m_byPlaced[placed] = image.get();
        m_images.push_back(std::move(image));
    }
}

void CRowSweep::DestroyWriters() {
    for (auto& image : m_images) {
        image->Finish();
        image->Image().SetProgress(nullptr, 0);
        // The placed image lets go of the writer before the clear below destroys it.
        image->placed->SetWriter(nullptr);
    }
    m_images.clear();
    m_byPlaced.clear();
    m_active.clear();
}

void CRowSweep::Fail(RunImage& image, int code) {
    const int answer = m_list.CallAbort(code, image.Image().GetName());
    // On a stop the image stays as it is, and a later Finish ends it.
    if (answer) {
        m_stopped = true;
        return;
    }
    image.Finish();
    image.dropped = true;
}

void CRowSweep::BeginImage(RunImage& image) {
    if (!image.Image().BeginRender(m_device.GetRenderProfile(), 0)) {
        Fail(image, image.Image().GetErrorCode());
        return;
    }
    // Set only after BeginRender succeeded, so EndRender is not called for a render that never
    // began.
    image.rendering = true;
    const int begun = image.writer->Begin();
    image.writerBegun = true;
    if (image.placed->IsGenerated()) image.writer->FreeMirrorBuffer();
    // Has to come before the Fail below: Finish clears the flag, and setting it afterwards would
    // bring a dropped image back.
    image.active = true;
    if (!begun) Fail(image, image.writer->GetError());
}

void CRowSweep::UpdateActive(int row) {
    const std::vector<CPlacedImg*>& now = m_scanner.AdvanceTo(row);
    // Images that end at this row are finished before those that start at it begin.
    for (RunImage* image : m_active) {
        if (image->Rect().bottom != row || !image->active) continue;
        image->Finish();
        // Only an image that received all its rows counts as printed.
        const int expected = image->Rect().bottom - std::max(image->Rect().top, m_startRow);
        // For top 200, bottom 500 and start row 300, 200 rows are expected. An image cut short by
        // a stop has fewer and is not logged.
        if (!image->placed->IsGenerated() && image->rowsServed == expected) m_log.LogPrintedImage(*image->placed);
    }
    for (CPlacedImg* placed : now) {
        if (m_stopped || m_result != 1) break;
        if (placed->GetImageRect().top != row) continue;
        // The scanner walks the whole list, so it also brings images that lie above the start row
        // and have no writer.
        const auto found = m_byPlaced.find(placed);
        if (found != m_byPlaced.end()) BeginImage(*found->second);
    }
    // A keeps the sweep's order but holds only the images still printing.
    m_active.clear();
    for (CPlacedImg* placed : now) {
        const auto found = m_byPlaced.find(placed);
        if (found != m_byPlaced.end() && found->second->active) m_active.push_back(found->second);
    }
}

void CRowSweep::ServeRow(int row) {
    for (RunImage* image : m_active) {
        const BYTE* pixels = image->Image().GetRenderRow(row - image->Rect().top);
        if (pixels) {
            // The image counts rows from its own top, the writer from the start of the output.
            m_result = image->writer->PushRow(pixels, row - m_startRow + m_rowOffset);
            if (m_result) ++image->rowsServed;
            else Fail(*image, image->writer->GetError());
        } else {
            m_result = 0;
            Fail(*image, image->Image().GetErrorCode());
        }
        // Dropping the image settles its failure, so the other images keep printing.
        if (image->dropped) m_result = 1;
        m_stopped = m_stopped || m_device.GetAbortFlag() != 0;
    }
    // Dropped images leave after the loop, because erasing inside it would upset the iteration.
    std::erase_if(m_active, [](const RunImage* image) { return !image->active; });
}

template <class PutRow>
void CRowSweep::Run(PutRow putRow) {
    const int height = m_list.GetMaxBottom();
    // Starts at 0 even with a later start row, because an image begins only at its top row and
    // that may lie above the start. The extra row at height lets the lowest images finish and be
    // logged.
    for (int row = 0; row <= height; ++row) {
        if (row == m_scanner.GetNextEventRow()) UpdateActive(row);
        // Skips the row but keeps looping, so that images are still ended at their bottom row
        // after a stop.
        if (m_stopped || m_result != 1 || row < m_startRow) continue;
        if (row % kResumeRowInterval == 0) putRow(row);
        // The row at height carries no pixels and is not counted: start row 300 and height 1000
        // give 700.
        if (row < height) ++m_rowsSent;
        ServeRow(row);
    }
}

}  // namespace

void CSheetPrintRun::Register() {
    // Static, because the print list keeps using the pointer after this call returns.
    static CSheetPrintRun run;
    CSheetPrintList::SetPrintRun(&run);
    IJobPrintLog::SetPrintLog(&PrintLog);
}

CPrintLog& CSheetPrintRun::Log() { return m_log ? *m_log : PrintLog; }

void CSheetPrintRun::PutResume(const _INIENTRY& entry, int value) {
    // An ini file set on the run goes before that of the application; with neither, nothing is
    // stored.
    CIniFile* ini = m_resume ? m_resume : GetAppSettings().GetIniFile();
    if (ini) ini->PutInt(entry, value);
}

int CSheetPrintRun::RenderSheetImages(CSheetPrintList& list, CProgress* progress, int startRow) {
    if (progress) progress->Start(0);
    const std::vector<CPlacedImg*> images = Taking(list, startRow);
    for (CPlacedImg* placed : images) placed->GetImage()->SetProgress(progress, 1);
    for (CPlacedImg* placed : images) {
        CAbstImg* image = placed->GetImage();
        // A failure is reported and the loop moves on to the next image.
        if (!image->PrepareRaster()) list.CallAbort(image->GetErrorCode(), image->GetName());
    }
    for (CPlacedImg* placed : images) placed->GetImage()->SetProgress(nullptr, 1);
    if (progress) progress->End();
    return 1;
}

int CSheetPrintRun::PrintSheetCopies(CSheetPrintList& list, ISheetDevice& device, CProgress* progress, int startRow,
                                     int copies) {
    // A device without the print run interface gives 0 and nothing is printed.
    auto* runDevice = dynamic_cast<IPrintRunDevice*>(&device);
    return runDevice ? PrintSheetCopies(list, *runDevice, progress, startRow, copies) : 0;
}

int CSheetPrintRun::StartOutput(CSheetPrintList& list, IPrintRunDevice& device, int width) {
    if (device.StartOutput(width)) return 1;
    const int code = device.TakeError();
    // The callback hears of every error first. Only 901 with a zero answer gets a second attempt,
    // and there is no third.
    if (list.CallAbort(code, CString()) || code != 901) return 0;
    // The printer profile does not load: the sheet prints without it.
    device.ClearPrinterProfile();
    if (device.StartOutput(width)) return 1;
    list.CallAbort(device.TakeError(), CString());
    return 0;
}

int CSheetPrintRun::PrintSheetCopies(CSheetPrintList& list, IPrintRunDevice& device, CProgress* progress,
                                     int startRow, int copies) {
    if (copies <= 0 || list.IsEmpty()) return 1;
    const int height = list.GetMaxBottom();
    const int width = list.GetMaxRight();
    // Only the first copy is shortened by the start row: 3 copies of height 1000 from row 300 make
    // 2700 rows.
    device.SetPrintSize(width, height * copies - startRow);

    // With more than one copy all images take part, since later copies begin at row 0.
    const std::vector<CPlacedImg*> images = Taking(list, startRow, copies > 1);
    auto budget = std::make_unique<CMemoryBudget>();
    for (CPlacedImg* placed : images) placed->GetImage()->SetMemoryBudget(budget.get(), nullptr);
    {
        // A dry run over the event rows tells the budget which images are in use together.
        // Deactivating comes first, so an image ending at row 500 and one starting there do not
        // count as overlapping.
        CImageRowScanner scanner(list);
        std::vector<CPlacedImg*> previous;
        for (int row = scanner.GetNextEventRow(); row >= 0 && row <= height; row = scanner.GetNextEventRow()) {
            const std::vector<CPlacedImg*>& now = scanner.AdvanceTo(row);
            for (CPlacedImg* placed : previous)
                if (placed->GetImageRect().bottom == row) budget->Deactivate(placed->GetImage());
            for (CPlacedImg* placed : now)
                if (placed->GetImageRect().top == row) budget->Activate(placed->GetImage());
            previous = now;
            if (scanner.GetNextEventRow() <= row) break;
        }
    }

    int result = 0;
    // Half of the estimated free memory goes to the images. The cap keeps the value within the
    // signed type that Distribute gets.
    const std::uint64_t available = EstimateAvailableRAM() >> 1;
    if (!budget->Distribute(std::int64_t(std::min<std::uint64_t>(available, INT64_MAX)))) {
        list.CallAbort(budget->GetError(), CString());
    } else if (StartOutput(list, device, width)) {
        PutResume(IniPlMirror, device.GetMirror());
        PutResume(IniPlSharpen, device.GetSharpen());
        // Counts the copies still to finish: a run of 3 stores 3, 2 and 1 as each copy starts and
        // 0 at the end. A stopped run leaves the count at the copy it was in.
        PutResume(IniPlCopies, copies);
        // The ink of the last copy is counted once the device has sent its remaining rows.
        result = SweepCopy(list, device, progress, startRow, 0);
        // With height 1000 and start row 300, the second copy starts at output row 700 and the
        // third at 1700.
        int offset = height - startRow;
        for (int k = 1; result == 1 && k < copies; ++k) {
            LogInk(device);
            if (progress) progress->SetStep(k + 1, 0);
            PutResume(IniPlCopies, copies - k);
            result = SweepCopy(list, device, progress, 0, offset);
            offset += height;
        }
        if (result == 1) PutResume(IniPlCopies, 0);
        // FinishOutput stands first in the condition so that it also runs after a failed or
        // stopped sweep.
        result = device.FinishOutput() && result;
        LogInk(device);
    }

    // The images must let go of the budget before it is destroyed.
    for (CPlacedImg* placed : images) placed->GetImage()->SetMemoryBudget(nullptr, nullptr);
    budget.reset();
    return result;
}

int CSheetPrintRun::PrintSheetRows(CSheetPrintList& list, IPrintRunDevice& device, CProgress* progress, int startRow,
                                   int rowOffset) {
    // One sweep only: memory budget, output start and output finish are not handled here.
    const int result = SweepCopy(list, device, progress, startRow, rowOffset);
    LogInk(device);
    return result;
}

int CSheetPrintRun::SweepCopy(CSheetPrintList& list, IPrintRunDevice& device, CProgress* progress, int startRow,
                              int rowOffset) {
    if (progress) progress->Start(0);
    CRowSweep sweep(list, device, Log(), startRow, rowOffset);
    sweep.CreateWriters(progress);
    sweep.Run([&](int row) { PutResume(IniPlStartRow, row); });
    sweep.DestroyWriters();
    if (progress) progress->End();
    // Logged for a stopped sweep too, with the rows it got through.
    Log().LogConsumedLength(std::uint32_t(sweep.GetRowsSent()));
    return sweep.GetResult();
}

void CSheetPrintRun::LogInk(IPrintRunDevice& device) {
    int totals[7] = {};
    if (device.GetInkTotals(totals)) Log().LogInkTotals(totals);
}
