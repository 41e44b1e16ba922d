/*
 * Exports the image behind a placed item to a TIFF file, from the save dialog to the error report.
 * ExportTiff picks the image, maps the chosen file type to a target profile and flag, compares the
 * needed bytes with the free space, and then writes under a progress box. WriteInPlace does the
 * writing through a temporary file. Profiles, resolution and free space come from Env(), which is
 * the program's own environment unless another was set.
 */
#include "app/tiff_export.h"

#include "dialogs/error_reports.h"
#include "app/main_window_lock.h"
#include "app/orva_app.h"
#include "app/tiff_export_box.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "colormgmt/rgb_profile.h"
#include "engine/abst_img.h"
#include "engine/image_tiff_export.h"
#include "engine/placed_img.h"
#include "engine/tile_group.h"
#include "platform/base/paths.h"
#include "platform/base/progress.h"
#include "platform/base/res_chain.h"
#include "platform/base/system_info.h"
#include "platform/image/write_tiff.h"
#include "platform/ui/dialog_service.h"
#include "resources/qvui7/tiff_export_ids.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace {

// Without an app object or an output device the printer profile is null; without an app object the
// resolution is 0.
class CProgramTiffExportEnv : public ITiffExportEnv {
public:
    const CProfileBase* GetMonitorProfile() override { return GetAppSettings().GetMonitorProfile(); }
    const CProfileBase* GetPrinterProfile() override {
        CPrintDeviceHandle* handle = Handle();
        return handle && handle->GetDevice() ? handle->GetPrinterProfile() : nullptr;
    }
    double GetResolution() override {
        COrvaApp* app = GetOrvaApp();
        return app ? app->GetDevice().GetResolutionX() : 0.0;
    }
    bool GetFreeSpace(const char* path, std::uint64_t& bytes) override { return GetPathFreeSpace(path, bytes); }

private:
    static CPrintDeviceHandle* Handle() {
        COrvaApp* app = GetOrvaApp();
        return app ? app->GetDevice().GetHandle() : nullptr;
    }
};

// Returned by reference so that SetTiffExportEnv can assign through it; Env() reads it on each
// call, so a change takes effect at the next one.
ITiffExportEnv*& InstalledEnv() {
    static ITiffExportEnv* env = nullptr;
    return env;
}

ITiffExportEnv& Env() {
    static CProgramTiffExportEnv program;
    return InstalledEnv() ? *InstalledEnv() : program;
}

// Decides both whether the filter lists the Lab type and whether KindOf accepts it, so the two
// cannot disagree.
bool HasNamedProfile(const CAbstImg& image) {
    const CImageProfile* profile = image.GetProfile();
    return profile && !profile->GetPath().IsEmpty();
}

// A tile yields the image of its group's source; when the group has no source, the item's own
// image is used.
CAbstImg* ImageToExport(CPlacedImg* item) {
    if (item->IsTile() && item->GetTileGroup()->GetSource()) return item->GetTileGroup()->GetSource()->GetImage();
    return item->GetImage();
}

struct CExportKind {
    const CProfileBase* target = nullptr;
    int flag = 0;
};

// Turns the dialog's 1-based type index into a conversion. The Lab kind has no target profile and
// is marked by the flag alone. False for an unknown index, or for Lab when it was not offered.
bool KindOf(int index, bool labOffered, CExportKind& kind) {
    switch (index) {
    case TIFF_EXPORT_PLAIN: kind = {}; return true;
    case TIFF_EXPORT_MONITOR: kind = {Env().GetMonitorProfile(), 0}; return true;
    case TIFF_EXPORT_PRINTER: kind = {Env().GetPrinterProfile(), 0}; return true;
    case TIFF_EXPORT_LAB: kind = {nullptr, 1}; return labOffered;
    default: return false;
    }
}

// A name in the target's folder that no file has yet.
CString TemporaryBeside(const CString& target) {
    // Tries up to 100 random suffixes, for example "a.tif.0012ab3f.part". A name whose existence
    // cannot be determined is passed over like a taken one; an empty result means that no name was
    // found.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString name;
        name.Format("%s.%08x.part", target.c_str(), unsigned(random()));
        std::error_code ec;
        if (!std::filesystem::exists(name.c_str(), ec) && !ec) return name;
    }
    return CString();
}

// The error is dropped on purpose: the caller is already reporting a failure, and this overload
// does not throw when the removal fails.
void RemoveFile(const CString& path) {
    std::error_code ec;
    std::filesystem::remove(path.c_str(), ec);
}

// Runs the writer into a temporary file and puts it in place; 1 when the target is complete.
int WriteInPlace(CWriteTiff& writer, CAbstImg* image, const CString& path, CProgress& progress,
                 const CExportKind& kind) {
    const CString temporary = TemporaryBeside(path);
    if (temporary.IsEmpty()) {
        writer.SetErrorCode(WRITETIFF_ERR_OPEN);
        return 0;
    }
    // The writer gets the temporary name, so a failure or cancel in here has not touched the
    // target yet. The writer's error code is left as it is for ExportTiff to report.
    if (!WriteImageTiff(writer, image, temporary, &progress, kind.target, Env().GetResolution(), kind.flag)) {
        RemoveFile(temporary);
        return 0;
    }
    std::error_code ec;
    // The rename replaces an existing target. Both names lie in the same folder, so no data has to
    // be copied to another volume.
    std::filesystem::rename(temporary.c_str(), path.c_str(), ec);
    if (!ec) return 1;
    RemoveFile(temporary);
    // The writing itself succeeded at this point, so the code is set by hand; otherwise ExportTiff
    // would have no writer error to report.
    writer.SetErrorCode(WRITETIFF_ERR_OPEN);
    return 0;
}

}  // namespace

void SetTiffExportEnv(ITiffExportEnv* env) { InstalledEnv() = env; }

CString TiffExportFilter(const CAbstImg& image) {
    // The order of the types must match the TIFF_EXPORT_ values, because the dialog returns only a
    // position. Lab comes last, so leaving it out shifts no other index.
    CString filter = LoadResString(IDS_TIFF_TYPE_PLAIN) + LoadResString(IDS_TIFF_TYPE_MONITOR) +
                     LoadResString(IDS_TIFF_TYPE_PRINTER);
    if (HasNamedProfile(image)) filter += LoadResString(IDS_TIFF_TYPE_LAB);
    return filter + "|";
}

int ExportTiff(CPlacedImg* item, CWnd* parent) {
    CAbstImg* image = item ? ImageToExport(item) : nullptr;
    if (!image) return 0;

    const CString name = image->GetName();
    CFileDialog dialog(FALSE, "tif", (LoadResString(IDS_TIFF_EXPORT_NAME) + SplitPathNoExtName(name.c_str())).c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TiffExportFilter(*image).c_str(), parent);
    dialog.m_ofn.lpstrTitle = LoadResString(IDS_TIFF_EXPORT_TITLE) + " " + SplitFileName(name.c_str());
    dialog.m_ofn.lpstrInitialDir = SplitPathName(image->GetSourceName().c_str());
    if (dialog.DoModal() != IDOK) return 0;
    const CString path = dialog.GetPathName();

    CExportKind kind;
    if (!KindOf(dialog.m_ofn.nFilterIndex, HasNamedProfile(*image), kind)) return 0;

    // The bytes of the file as it will be written, against the free space where it goes.
    CSize size;
    image->GetSize(&size);
    // Multiplied as doubles because the product can exceed an int: 40000 by 60000 pixels with 3
    // samples is 7200000000 bytes.
    const double need = double(size.cx) * double(size.cy) * double(GetTiffExportSamples(*image, kind.target, kind.flag));
    std::uint64_t free = 0;
    // Unknown free space counts as none, so the export then ends with the disk-full report.
    if (!Env().GetFreeSpace(path.c_str(), free)) free = 0;
    if (need > double(free)) {
        ReportTiffExportError(WRITETIFF_ERR_DISKFULL, path.c_str());
        return 0;
    }

    int result = 0;
    int writerError = 0;
    {
        CMainWindowLock lock;
        CTiffExportBox box(SplitFileName(path.c_str()).c_str());
        if (!box.Create(parent)) return 0;
        // The box is exempted from the lock so that its Cancel button still works while the main
        // window is disabled.
        lock.KeepEnabled(box);
        CProgress progress(&box, &CAbortBox::AbortProc);
        CWriteTiff writer(size.cx, size.cy);
        result = WriteInPlace(writer, image, path, progress, kind);
        // The code is copied out because the writer ends with this block, while the errors are
        // reported only after the box is gone and the lock released.
        writerError = writer.GetErrorCode();
        box.Destroy();
    }
    if (result) return 1;
    // Tested before the error codes, so that a cancel is not also reported as a failure. Of the
    // two errors the image's takes precedence, and only one is shown.
    if (CAbortBox::bUserAbort) return -1;
    if (const int imageError = image->GetErrorCode()) ReportImgError(imageError, name.c_str());
    else if (writerError) ReportTiffExportError(writerError, path.c_str());
    return 0;
}
