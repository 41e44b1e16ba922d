/*
 * Opens the printer test once its tables and chart are known to be usable, and otherwise shows one
 * message and returns 0. One entry takes a document and extracts the two table functions from its
 * generated profile; the other takes inputs that are already prepared, and the first ends by
 * calling it. The model checks the grid size and the chart while it is built, so the dialog is
 * created from a model without errors.
 */
#include "profiler/app/printer_test.h"

#include <memory>

#include "platform/base/message_service.h"
#include "platform/base/res_format.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/icc_profile.h"
#include "profiler/app/printer_test_dlg.h"
#include "profiler/app/printer_test_launch.h"
#include "profiler/app/printer_test_model.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/printer_test_ids.h"

namespace {

// The tag as a prepared three-input lut8 function; null when the profile lacks it.
std::unique_ptr<CFunc_8Tab3Mft> TagFunction(CIccProfileGen* profile, const char (&signature)[5]) {
    // A missing profile, a missing tag, a tag of another kind and an empty table all give null,
    // which callers report as missing tables. The signature is an array of five: four characters
    // and the terminator.
    if (!profile) return nullptr;
    const DWORD tag = IccSignature(signature);
    const BYTE* data = profile->GetTagData(tag);
    if (!data) return nullptr;
    std::unique_ptr<CFunc_8> function = CreateMft8Func(data, profile->GetTagSize(tag));
    auto* table = dynamic_cast<CFunc_8Tab3Mft*>(function.get());
    if (!table || table->IsEmpty()) return nullptr;
    // Ownership passes to the typed pointer after the cast has succeeded; on the earlier returns
    // function still owns the object and deletes it.
    function.release();
    std::unique_ptr<CFunc_8Tab3Mft> result(table);
    result->Prepare();
    return result;
}

void Refuse(unsigned stringId, const char* insert, CWnd* parent) {
    CMessageRequest request;
    AfxFormatString1(request.text, stringId, insert);
    request.stringId = stringId;
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.helpId = stringId;
    request.owner = parent;
    ShowMessage(request);
}

}  // namespace

int RunPrinterTest(CWnd* parent, COutputProfDoc& doc) {
    // These two own the functions, and inputs borrows them, so they must stay alive until the
    // dialog has closed.
    std::unique_ptr<CFunc_8Tab3Mft> b2a0 = TagFunction(doc.GetProfile(), "B2A0");
    std::unique_ptr<CFunc_8Tab3Mft> gamt = TagFunction(doc.GetProfile(), "gamt");
    if (!b2a0 || !gamt) {
        Refuse(IDS_PT_NO_TABLES, "", parent);
        return 0;
    }
    const unsigned n = doc.GetSize(CDescDoc::kToCmyk);
    const CColArrGrid* grid = doc.GetXyzGrid();
    if (!grid) {
        Refuse(IDS_PT_NO_CHART, "", parent);
        return 0;
    }
    PrinterTestInputs inputs;
    inputs.grid = const_cast<CColArrGrid*>(grid);
    inputs.gridSize = n;
    inputs.toDevice = b2a0.get();
    inputs.gamut = gamt.get();
    inputs.blackPercent = doc.GetBlackPercent();
    return RunPrinterTestDialog(parent, inputs);
}

int RunPrinterTestDialog(CWnd* parent, const PrinterTestInputs& inputs) {
    // Callers can come here directly with inputs of their own, so the pointers are tested before
    // the model's constructor dereferences them.
    if (!inputs.toDevice || !inputs.gamut) {
        Refuse(IDS_PT_NO_TABLES, "", parent);
        return 0;
    }
    if (!inputs.grid) {
        Refuse(IDS_PT_NO_CHART, "", parent);
        return 0;
    }
    const unsigned n = inputs.gridSize;
    auto model = std::make_unique<CPrinterTestModel>(*inputs.grid, n, *inputs.toDevice, *inputs.gamut,
                                                     inputs.blackPercent);
    // Each error has its own message. A refused size is shown as a number, so a gridSize of 1
    // appears as "1", and an incomplete chart adds the model's detail text.
    switch (model->GetError()) {
    case CPrinterTestModel::kNone: break;
    case CPrinterTestModel::kGridSize: Refuse(IDS_PT_GRID_SIZE, FormatString("%u", n).c_str(), parent); return 0;
    case CPrinterTestModel::kNoTables: Refuse(IDS_PT_NO_TABLES, "", parent); return 0;
    case CPrinterTestModel::kNoChart: Refuse(IDS_PT_NO_CHART, "", parent); return 0;
    case CPrinterTestModel::kChartIncomplete:
        Refuse(IDS_PT_CHART_INCOMPLETE, model->GetErrorDetail(), parent);
        return 0;
    }
    // The dialog takes over the model, which must not be used through this pointer afterwards.
    CPrinterTestDlg dlg(std::move(model), parent);
    return int(dlg.DoModal());
}
