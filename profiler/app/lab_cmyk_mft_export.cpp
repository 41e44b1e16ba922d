/*
 * Saves a profile's B2A0 table as an archive file under a name the operator picks. The two public
 * exports differ only in default name and filter and share one helper, which builds the function,
 * asks for the path, calls WriteMftFunc and reports a failed write.
 */
#include "profiler/app/lab_cmyk_mft_export.h"

#include <memory>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/message_service.h"
#include "platform/base/res_format.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/icc_profile.h"
#include "platform/ui/dialog_service.h"
#include "profiler/app/tag_mft_func.h"
#include "resources/huel7/printer_wizard_ids.h"

bool WriteMftFunc(const CFunc_8Tab3Mft& function, const char* path) {
    CSaveFile file;
    if (!file.Create(path)) return false;
    try {
        // With bNoFlushOnDelete the destructor does not write buffered data while an exception
        // unwinds.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        ar.WriteObject(&function);
        // Close flushes the archive's buffer into the file, so it has to come before Commit.
        ar.Close();
        file.Commit();
    } catch (const CException&) {
        file.Abort();
        return false;
    }
    return true;
}

namespace {

int ExportLabMftAs(const CIccProfileGen& profile, CWnd* parent, const char* defaultName, const char* filter) {
    // The table is built before the dialog opens, so a profile without one returns 0 and no file
    // name is asked for.
    std::unique_ptr<CFunc_8Tab3Mft> function = CreateTagMftFunc(profile, IccSignature("B2A0"));
    if (!function) return 0;
    CFileDialog dialog(FALSE, "mft", defaultName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter,
                       parent);
    if (dialog.DoModal() != IDOK) return 0;
    const CString path = dialog.GetPathName();
    if (WriteMftFunc(*function, path)) return 1;
    CMessageRequest request;
    AfxFormatString1(request.text, IDS_MFT_EXPORT_FAILED, path);
    request.stringId = IDS_MFT_EXPORT_FAILED;
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.owner = parent;
    ShowMessage(request);
    return 0;
}

}  // namespace

int ExportLabToCmykMftAs(const CIccProfileGen& profile, CWnd* parent) {
    return ExportLabMftAs(profile, parent, "LabToCmyk", "LabToCmyk-Mft (*.mft)|*.mft||");
}

int ExportLabToRgbMftAs(const CIccProfileGen& profile, CWnd* parent) {
    return ExportLabMftAs(profile, parent, "LabToRgb", "LabToRgb-Mft (*.mft)|*.mft||");
}
