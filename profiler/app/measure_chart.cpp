/*
 * Takes a chart from the operator's choice to a filled grid: the chart's description resource
 * shapes the grid, the colorimeter fills an array of doubles with three values per patch, and
 * these are scaled to 16-bit entries. The patch table goes the other way and shows the stored
 * entries as fractions. The document receives the new grid only in the last step, so an earlier
 * exit leaves its old data alone. The settings object supplies the chart resources and the
 * instrument port, and without it nothing is measured or shown.
 */
#include "profiler/app/measure_chart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/log_trace.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/measure/dlg_select_cgr.h"
#include "platform/measure/grid_desc.h"
#include "platform/measure/mdl_colorimeter.h"
#include "profiler/app/patch_table_dlg.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/profiler_context.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "resources/huel7/measure_chart_ids.h"

namespace {

// Flags are read from at most this many bytes of their resource.
constexpr size_t kFlagBytes = 76;

// Chart resources are named by 16-bit ids: a larger chart id has none (rather than another
// chart's).
std::unique_ptr<BYTE[]> ChartResource(CProfilerSettings& settings, DWORD chartId, unsigned type, size_t* size) {
    *size = 0;
    if (chartId > 0xFFFF) return nullptr;
    return settings.LoadResourceCopy(unsigned(chartId), type, size);
}

// The first little-endian 16-bit word of a chart resource; 0 when it is absent or shorter.
WORD FirstWord(CProfilerSettings& settings, DWORD chartId, unsigned type) {
    size_t size = 0;
    std::unique_ptr<BYTE[]> data = ChartResource(settings, chartId, type, &size);
    // The low byte comes first: bytes 0x31 0x01 give 0x0131, which is 305. Callers read 0 as "not
    // there".
    return data && size >= 2 ? WORD(data[0] | data[1] << 8) : 0;
}

// Measured value to grid entry: 65535 = 1.0; negatives (and NaN) to 0, values above 1.0 to 65535.
WORD GridValue(double v, int* aboveWhite) {
    // The negated test also catches NaN, for which every ordered comparison is false. A value of
    // 0.5 gives 32767.5 and is cut to 32767.
    if (!(v > 0.0)) return 0;
    if (v > 1.0) {
        // This counts components, not patches: one patch with X, Y and Z all above 1.0 adds three.
        ++*aboveWhite;
        v = 1.0;
    }
    return WORD(std::trunc(v * 65535.0));
}

// A box with a string's text and its inserts; the request keeps the string id.
void ShowString(unsigned id, const char* insert, unsigned type) {
    CMessageRequest request;
    AfxFormatString1(request.text, id, insert);
    request.stringId = id;
    request.type = type;
    request.helpId = id;
    ShowMessage(request);
}

}  // namespace

int MeasureFromCgrFile(CXyzColorGridDoc& document, CWnd* parent) {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    if (!settings) {
        MfxLogTrace("MeasureFromCgrFile: no settings object\n");
        return 0;
    }
    CDlgSelectCgr select(parent, *settings, IDD_SELECT_CGR, IDS_SELECT_CGR_PROMPT, 0);
    if (select.DoModal() != IDOK) return 0;
    const DWORD chartId = select.GetChartId();

    std::unique_ptr<CMdlColorimeter> model = CreateMdlColorimeter(*settings);
    if (!model) {
        ShowString(IDS_COLORIMETER_UNSUPPORTED, settings->GetColorimeterPort().c_str(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    auto grid = std::make_unique<CColArrGrid>();
    size_t size = 0;
    std::unique_ptr<BYTE[]> text = ChartResource(*settings, chartId, CHART_RES_DESC, &size);
    // The resource is a block of bytes with a size, so the string is built from exactly that many
    // bytes and does not depend on a terminating zero.
    if (!text || !grid->CreateFromDesc(std::string(reinterpret_cast<const char*>(text.get()), size).c_str())) {
        MfxLogTrace("MeasureFromCgrFile: chart %u has no readable description\n", unsigned(chartId));
        return 0;
    }
    text.reset();

    // This is a reference into the grid, which must therefore stay alive until the measurement has
    // returned.
    const CGridDesc1& desc = *grid->GetDesc();
    // Three doubles per cell, so 10 rows of 8 columns need 240. They start at zero, so a value the
    // measurement does not write ends as entry 0.
    std::vector<double> xyz(size_t(desc.GetRows()) * size_t(desc.GetColumns()) * 3, 0.0);
    const int result = model->Measure(parent, desc, xyz.data(), 0, 1);
    if (!result) return 0;

    int aboveWhite = 0;
    // Patch i reads values 3i to 3i + 2, so the grid's count must not exceed rows times columns,
    // from which the array was sized.
    for (DWORD i = 0; i < grid->GetCount(); ++i) {
        WORD entry[3];
        for (int c = 0; c < 3; ++c) entry[c] = GridValue(xyz[size_t(i) * 3 + size_t(c)], &aboveWhite);
        grid->SetColorAt(int(i), entry);
    }
    // One box for the whole chart, however many values were above the white.
    if (aboveWhite > 0) ShowString(IDS_CHART_ABOVE_WHITE, FormatString("%d", aboveWhite).c_str(), MB_OK);
    // The grid has to be marked before the move, which leaves the local pointer empty.
    grid->SetValid(true);
    document.SetData(std::move(grid));
    return result;
}

void ShowGridPatches(CXyzColorGridDoc& document, CWnd* parent) {
    if (CColArrGrid* grid = document.GetGrid()) ShowPatchTable(*grid, parent);
}

bool ChartFlagSet(DWORD chartId, WORD mask) {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    if (!settings) return true;
    size_t size = 0;
    std::unique_ptr<BYTE[]> data = ChartResource(*settings, chartId, CHART_RES_FLAGS, &size);
    BYTE flags[kFlagBytes] = {};
    const size_t copied = std::min(size, kFlagBytes);
    // Without settings, without the resource or with an empty one, the answer is true for any
    // mask, so a chart must carry flags to switch something off.
    if (!data || copied == 0) return true;
    std::memcpy(flags, data.get(), copied);
    // A resource of one byte leaves the high byte at zero. Flag bytes 0x05 0x00 give true for mask
    // 1 and false for mask 2.
    return (WORD(flags[0] | flags[1] << 8) & mask) != 0;
}

void ShowPatchTable(CColArrGrid& grid, CWnd* parent) {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    const CGridDesc1* desc = grid.GetDesc();
    if (!settings || !desc) return;
    const DWORD chartId = desc->GetId();
    const int rows = desc->GetRows(), columns = desc->GetColumns();
    const WORD gridParam = FirstWord(*settings, chartId, CHART_RES_GRID_LABELS);
    const bool buttons = ChartFlagSet(chartId, 1);
    const WORD templateId = FirstWord(*settings, chartId, CHART_RES_PATCH_TABLE);
    // A template id of 0 covers both a missing resource and one too short for a word, so the
    // operator is told before a dialog is built on it.
    if (templateId == 0 || rows < 1 || columns < 1) {
        AfxMessageBox(IDS_NO_PATCH_TABLE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // When flag bit 0 is clear, 0 is passed in place of the first button's id.
    CPatchTableDlg dlg(rows, columns, gridParam, buttons ? IDC_PATCH_BUTTON_FIRST : 0, settings->GetMonitorColorLink(),
                       0, templateId, parent, desc);
    for (int i = 0; i < grid.GetSize(); ++i) {
        WORD entry[3];
        // An entry the grid cannot deliver is skipped, and its patch gets no value from here.
        if (!grid.GetColorAt(i, entry)) continue;
        // This is the inverse of GridValue's scale: 65535 becomes 1.0 again, while 32767 comes
        // back as just under 0.5 because storing truncates.
        const double v[3] = {entry[0] / 65535.0, entry[1] / 65535.0, entry[2] / 65535.0};
        dlg.SetPatchValue(unsigned(i), v);
    }
    dlg.DoModal();
}
