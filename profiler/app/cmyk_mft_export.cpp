/*
 * Asks for a file name and exports the document's table there, answering 1 only when the file was
 * written.
 */
#include "profiler/app/cmyk_mft_export.h"

#include "platform/base/message_service.h"
#include "platform/ui/dialog_service.h"
#include "profiler/engine/prof_docs.h"

int ExportCmykMftAs(const CCmykInputProfDoc& doc, CWnd* parent) {
    CFileDialog dialog(FALSE, "mft", "CmykToRgb", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       "CmykToBgr-Mft (*.mft)|*.mft||", parent);
    // Cancelling answers 0 like a failed export, but without a message.
    if (dialog.DoModal() != IDOK) return 0;
    if (doc.ExportMft(dialog.GetPathName())) return 1;
    CMessageRequest request;
    request.text = "MftFuncExport";
    request.caption = "Error";
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.owner = parent;
    ShowMessage(request);
    return 0;
}
