/*
 * Renders one image object and stores its rows as a TIFF file, deleting that file when a step
 * after opening fails. The sample count and interpretation are settled before the writer is
 * opened, then the raster is prepared, and rendering must deliver that same sample count. Rows go
 * from the image's render rows into the writer's rows, either singly or in bands. Image and writer
 * borrow a memory budget and a progress object, which are detached again before the export
 * returns.
 */
#include "engine/image_tiff_export.h"

#include "engine/abst_img.h"
#include "engine/memory_budget.h"
#include "engine/row_blocks.h"
#include "platform/base/progress.h"
#include "platform/base/system_info.h"
#include "platform/color/profile_base.h"
#include "platform/image/write_tiff.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

struct TiffFormat {
    int samples;
    int interpretation;
};

// The target is tested before flag, in the same order as in GetTiffExportSamples, so both values
// describe the same case: a target with 4 channels gives {4, 1} even when flag is set.
TiffFormat FormatFor(const CAbstImg& image, const CProfileBase* target, int flag) {
    const int samples = GetTiffExportSamples(image, target, flag);
    if (target) return {samples, samples == 4 ? 1 : samples == 3 ? 0 : 7};
    if (flag) return {samples, IMG_MODEL_LAB};
    return {samples, image.GetColorModel()};
}

bool CopyRow(const BYTE* from, BYTE* to, size_t bytes) {
    if (!from || !to) return false;
    std::memcpy(to, from, bytes);
    return true;
}

bool WriteRowByRow(CWriteTiff& writer, CAbstImg& image, int height, size_t rowBytes) {
    for (int r = 0; r < height; ++r) {
        const BYTE* row = image.GetRenderRow(r);
        if (!row || !CopyRow(row, writer.lpRow(r), rowBytes)) return false;
    }
    return true;
}

// All rows of a band are read before any is written.
bool WriteInBands(CWriteTiff& writer, CAbstImg& image, int height, size_t rowBytes) {
    const std::uint64_t ram = EstimateAvailableRAM();
    // A band takes an eighth of the RAM estimate, but at least one row and at most the whole
    // image. With 800,000,000 bytes and rows of 30,000 bytes that is 3,333 rows, or 2,000 if the
    // image has only 2,000.
    const std::int64_t perBand = std::clamp<std::int64_t>(std::int64_t(ram / 8 / rowBytes), 1, height);
    std::vector<BYTE*> rows(size_t(perBand), nullptr);
    CRowBlocks blocks(perBand, rowBytes, rows.data());
    if (blocks.Allocate() < perBand) return false;
    for (int start = 0; start < height; start += int(perBand)) {
        // The last band may be short: 2,500 rows in bands of 1,000 end at 1,000, 2,000 and 2,500.
        const int end = int(std::min<std::int64_t>(height, start + perBand));
        for (int r = start; r < end; ++r)
            if (!CopyRow(image.GetRenderRow(r), rows[size_t(r - start)], rowBytes)) return false;
        for (int r = start; r < end; ++r)
            if (!CopyRow(rows[size_t(r - start)], writer.lpRow(r), rowBytes)) return false;
    }
    return true;
}

bool Prepare(CAbstImg& image, CProgress* progress) {
    if (progress) progress->Start(0);
    image.SetProgress(progress, 1);
    const bool ok = image.PrepareRaster() != 0;
    // Reached on failure too, so the image is not left holding the caller's progress object.
    image.SetProgress(nullptr, 1);
    if (progress) progress->End();
    return ok;
}

bool Render(CWriteTiff& writer, CAbstImg& image, CProgress* progress, const CProfileBase* target, int flag,
            int samples) {
    if (progress) progress->Start(0);
    writer.SetProgress(progress);
    image.SetProgress(progress, 0);
    bool ok = false;
    // EndRender is paired with a successful BeginRender; the detaching below runs in either case.
    if (image.BeginRender(target, flag)) {
        CSize size;
        image.GetSize(&size);
        // The rendered rows must be what the file was opened for.
        if (size.cx > 0 && size.cy > 0 && image.GetChannelCount() == samples) {
            const size_t rowBytes = size_t(size.cx) * size_t(samples);
            const int rotation = image.GetRotation();
            ok = rotation == 90 || rotation == 270 ? WriteRowByRow(writer, image, size.cy, rowBytes)
                                                    : WriteInBands(writer, image, size.cy, rowBytes);
        }
        image.EndRender();
    }
    image.SetProgress(nullptr, 0);
    writer.SetProgress(nullptr);
    if (progress) progress->End();
    return ok;
}

}  // namespace

int GetTiffExportSamples(const CAbstImg& image, const CProfileBase* target, int flag) {
    if (target) return target->GetChannels();
    if (flag) return 3;
    return image.GetChannelCount();
}

int WriteImageTiff(CWriteTiff& writer, CAbstImg* image, const CString& fileName, CProgress* progress,
                   const CProfileBase* target, double resolution, int flag) {
    if (!image) return 0;
    CMemoryBudget budget;
    writer.SetMemoryBudget(&budget);
    budget.AddConsumer(&writer, kWriteTiffFixedBytes, 0);
    image->SetMemoryBudget(&budget, nullptr);
    budget.Activate(&writer);
    budget.Activate(image);
    budget.Deactivate(&writer);
    budget.Deactivate(image);
    int result = 0;
    if (!budget.Distribute(std::int64_t(EstimateAvailableRAM() / 10 * 8))) {
        writer.SetErrorCode(WRITETIFF_ERR_MEMORY);
    } else {
        const TiffFormat format = FormatFor(*image, target, flag);
        if (writer.Open(format.samples, format.interpretation, fileName.c_str(), resolution, resolution)) {
            bool ok = Prepare(*image, progress) && Render(writer, *image, progress, target, flag, format.samples);
            // Close stands before ok in the expression so that it also runs after a failed render.
            // The file must be closed before it is removed below.
            ok = writer.Close() != 0 && ok;
            if (!ok) {
                std::error_code ec;
                std::filesystem::remove(fileName.c_str(), ec);
            }
            result = ok ? 1 : 0;
        }
    }
    // The budget is local to this function, so both users must let go of it before it is
    // destroyed.
    image->SetMemoryBudget(nullptr, nullptr);
    writer.SetMemoryBudget(nullptr);
    return result;
}
