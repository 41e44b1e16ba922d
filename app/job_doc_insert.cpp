// Image insertion into a job and the document's insert, export and information commands.
#include "app/job_doc.h"

#include "app/add_items_cmd.h"
#include "dialogs/error_reports.h"
#include "app/image_browse.h"
#include "app/image_info_sheets.h"
#include "app/job_doc_services.h"
#include "app/orva_app.h"
#include "app/tiff_export_service.h"
#include "engine/attr_bitim.h"
#include "engine/job_import_mgr.h"
#include "engine/placed_img.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "postscript/combi_bitim.h"
#include "resources/qvui7/locator_ids.h"
#include "resources/qvui7/main_frame_ids.h"

namespace {

// The filter index of the image file dialog's first importer.
constexpr int kFirstImporterFilter = 2;

void ShowStatus(const CString& text) {
    if (CWnd* main = AfxGetMainWnd()) {
        main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        main->UpdateWindow();
    }
}

void ShowIdleStatus() {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

// The result is null both when no manager is registered and when the registered one is of another
// class, so callers must test it.
CJobImportMgr* ImportManager() { return dynamic_cast<CJobImportMgr*>(GetJobDocServices().importManager); }

// The importer a filter index names; null for any other index.
CImpLib* NamedImporter(CJobImportMgr& manager, int importerIndex) {
    // Filter 2 gives importer 0 and filter 3 importer 1. Filter 1 and the -1 used for recent
    // images come out negative and so name no importer.
    const int i = importerIndex - kFirstImporterFilter;
    return i >= 0 && i < manager.GetCount() ? manager.GetImporter(i) : nullptr;
}

// The options the operator chose for a named importer; FALSE when the dialog was cancelled.
BOOL AskImportOptions(CImpLib& importer, std::unique_ptr<CBitimParmsDescr>& options) {
    int ok = 0;
    // Whatever the importer returns is owned by options from here on, even after a cancel. Only ok
    // tells whether the operator agreed; the pointer may be null either way as far as callers are
    // concerned.
    options.reset(importer.CreateUIParmsFromUser(nullptr, &ok));
    return ok ? TRUE : FALSE;
}

// The image object of the file; null when there is none (reported, unless the operator cancelled).
std::unique_ptr<CAbstImg> MakeImageOf(const char* path, int importerIndex, double resolution) {
    CJobImportMgr* manager = ImportManager();
    CImpLib* importer = nullptr;
    // The type starts at 0 so that, after a failed identification, a value other than 0 shows that
    // the file's kind was recognised all the same. That case gets the text error, and the rest, a
    // missing manager included, gets image error 4.
    int type = 0;
    if (!manager || !manager->IdentifyFile(path, &importer, nullptr, &type)) {
        if (type != 0) ReportTextError(path);
        else ReportImgError(4, path);
        return nullptr;
    }
    CImpLib* named = NamedImporter(*manager, importerIndex);
    // An importer picked in the file dialog overrides the one found by identification, though the
    // file must have been identified first.
    if (named) importer = named;
    if (!importer) {
        // PostScript and PDF files need no importer, as CCombiBitim is built from the path and the
        // manager. Other types without an importer end with error 9.
        if (type == IMG_TYPE_POSTSCRIPT || type == IMG_TYPE_PDF)
            return std::make_unique<CCombiBitim>(CString(path), manager, resolution);
        ReportImgError(9, path);
        return nullptr;
    }
    std::unique_ptr<CBitimParmsDescr> options;
    // Options are asked for only when the operator named the importer. Otherwise the image gets a
    // null options pointer. A cancel returns null without a message, which callers treat as
    // nothing inserted.
    if (named && !AskImportOptions(*named, options)) return nullptr;
    auto image = std::make_unique<CAttrBitim>(importer, CString(path), resolution, options.get());
    // A raster EPS that its importer cannot read may still be PostScript. A bitmap that cannot be
    // read is only invalid; it keeps no code of its own.
    if ((image->GetErrorCode() || !image->IsValid()) && type == IMG_TYPE_PHOTOSHOP)
        return std::make_unique<CCombiBitim>(CString(path), manager, resolution);
    return image;
}

}  // namespace

void CJobDoc::MapInsertCommands() {
    MapCommand(ID_INSERT_IMAGES, CN_COMMAND, [this] { OnInsertImage(); });
    MapUpdateCommandUI(ID_INSERT_IMAGES, [](CCmdUI* ui) { ui->Enable(TRUE); });
    MapCommandRange(ID_INSERT_RECENT_IMAGE1, ID_INSERT_RECENT_IMAGE4, CN_COMMAND, [this](UINT id) { OnInsertRecentImage(id); });
    MapCommand(ID_EXPORT_TIFF, CN_COMMAND, [this] { OnExportTiff(); });
    // Export needs both a registered export function and a current item, so the command is grey
    // until both are there.
    MapUpdateCommandUI(ID_EXPORT_TIFF, [this](CCmdUI* ui) { ui->Enable(GetExportTiff() && GetCurrentItem()); });
    MapCommand(ID_IMAGE_INFO, CN_COMMAND, [this] { OnInfo(); });
    // No current item is needed here: OnInfo shows the job's own information when nothing is
    // selected.
    MapUpdateCommandUI(ID_IMAGE_INFO, [](CCmdUI* ui) { ui->Enable(GetImageInfoSheets() != nullptr); });
}

// The importer index is the file dialog's filter index, or a value such as -1 that names none. A
// null image from MakeImageOf passes through InsertNewImage and comes back as FALSE, so the idle
// status is restored on every path.
BOOL CJobDoc::InsertImageFile(const char* path, int importerIndex, CSelection* out, BOOL keepOutOfRecent) {
    CWaitCursor wait;
    CString status;
    AfxFormatString1(status, IDS_INSERTING, path);
    ShowStatus(status);
    CAbstImg::SetImageEventCallback(&JobLoadCallback);
    const BOOL inserted = InsertNewImage(MakeImageOf(path, importerIndex, m_layout->GetResolution()), path, out);
    // Only an image that really went into the job reaches the recent list, and callers can keep
    // even that one out.
    if (inserted && !keepOutOfRecent)
        if (COrvaApp* app = GetOrvaApp()) app->AddRecentImage(path);
    ShowIdleStatus();
    return inserted;
}

// The whole list becomes one image with an empty file name. A missing importer or a cancelled
// options dialog returns FALSE without a message.
BOOL CJobDoc::InsertImageFileList(const std::vector<CString>& paths, int importerIndex, CSelection* out) {
    (void)paths;  // the importer takes the list through its options
    CWaitCursor wait;
    CAbstImg::SetImageEventCallback(&JobLoadCallback);
    CJobImportMgr* manager = ImportManager();
    CImpLib* importer = manager ? NamedImporter(*manager, importerIndex) : nullptr;
    std::unique_ptr<CBitimParmsDescr> options;
    BOOL inserted = FALSE;
    if (importer && AskImportOptions(*importer, options))
        inserted = InsertNewImage(std::make_unique<CAttrBitim>(importer, CString(), m_layout->GetResolution(), options.get()),
                                  "", out);
    ShowIdleStatus();
    return inserted;
}

BOOL CJobDoc::InsertNewImage(std::unique_ptr<CAbstImg> image, const char* reportName, CSelection* out) {
    // A null image was either reported where it was made or cancelled by the operator, so a second
    // message would be wrong here.
    if (!image) return FALSE;
    // The item owns the image from here, so the error return below frees both.
    auto item = std::make_unique<CPlacedImg>(std::move(image), nullptr);
    const CAbstImg& placed = *item->GetImage();
    if (placed.GetErrorCode() || !placed.IsValid()) {
        ReportImgError(placed.GetErrorCode(), reportName);
        return FALSE;
    }
    // The selection is taken before InsertItem changes it, because the command object needs the
    // state from before the insertion.
    CSelection before;
    GetSelection(before, TRUE);
    // InsertItem takes over the item, hence the release. The command is created only afterwards,
    // when the item is already in the job.
    InsertItem(item.release(), nullptr, out, HINT_INSERTED);
    (new CAddItemsCmd(this, before))->Execute();
    return TRUE;
}

void CJobDoc::OnInsertImage() {
    std::vector<CString> paths;
    // Filter 1 lies below the first importer, so unless the dialog changes it each file is
    // identified by its contents.
    int filterIndex = 1;
    if (!BrowseImageFiles(paths, OFN_FILEMUSTEXIST, LoadResString(IDS_INSERT_TITLE).c_str(), nullptr, &filterIndex))
        return;
    CJobImportMgr* manager = ImportManager();
    CImpLib* named = manager ? NamedImporter(*manager, filterIndex) : nullptr;
    // An importer that takes a list gets all the chosen files together, with one options dialog,
    // and they become one image.
    if (named && named->AcceptsFileNameList()) {
        InsertImageFileList(paths, filterIndex, nullptr);
        return;
    }
    // Each file is an insertion of its own with its own command, so one that fails does not keep
    // the others out. A named importer asks for its options again for each file.
    for (const CString& path : paths) InsertImageFile(path.c_str(), filterIndex, nullptr, FALSE);
}

void CJobDoc::OnInsertRecentImage(UINT id) {
    COrvaApp* app = GetOrvaApp();
    // The four command ids are consecutive, so the difference is the list position: the third
    // command gives 2. The list may hold fewer entries than there are commands, hence the check
    // below.
    const int n = int(id - ID_INSERT_RECENT_IMAGE1);
    if (!app || n >= app->GetRecentImages().GetCount()) return;
    // A copy: the insertion reorders the list.
    const CString path = app->GetRecentImages().Get(n);
    // The index -1 names no importer, so the file is identified afresh instead of reusing an
    // earlier choice.
    InsertImageFile(path.c_str(), -1, nullptr, FALSE);
}

void CJobDoc::OnExportTiff() {
    ExportTiffFunction exporter = GetExportTiff();
    CPlacedImg* item = GetCurrentItem();
    if (!exporter || !item) return;
    // Only a result above 0 counts as an export; with 0 or less the status line stays as it is.
    if (exporter(item, AfxGetMainWnd()) > 0) ShowStatus(LoadResString(IDS_TIFF_EXPORTED));
}

void CJobDoc::OnInfo() {
    if (CPlacedImg* item = GetCurrentItem()) ShowItemInfo(item);
    else ShowJobInfo();
}

void CJobDoc::ShowItemInfo(CPlacedImg* item) {
    IImageInfoSheets* sheets = GetImageInfoSheets();
    CAbstImg* image = item ? item->GetImage() : nullptr;
    if (!sheets || !image) return;
    CItemInfo info;
    AfxFormatString1(info.caption, IDS_INFO_CAPTION, image->GetName().c_str());
    info.sourceName = image->GetSourceName();
    info.fileName = image->GetFileName();
    image->GetSourceSize(&info.sourceSize);
    // The source size is that of the unturned image. For a quarter turn the sides are swapped to
    // match the sheet: 2000 by 1000 is shown as 1000 by 2000. At 0 and 180 degrees it stays.
    if (image->GetRotation() == 90 || image->GetRotation() == 270) std::swap(info.sourceSize.cx, info.sourceSize.cy);
    CString type;
    // Without an import manager the type text stays empty and the model text shows the colour
    // model alone.
    if (CJobImportMgr* manager = ImportManager()) type = manager->GetTypeDescription(info.sourceName.c_str());
    info.modelText = ColorModelText(image->GetColorModel()) + " " + type;
    info.documentInfo = image->GetDscInfo();
    // The sheets edit the info structure, not the image, so leaving them without agreement changes
    // nothing.
    if (!sheets->ShowItemInfo(info)) return;
    // The file name is the one value taken back. Comparing first keeps a job that was only looked
    // at from being marked as modified.
    if (info.fileName != image->GetFileName()) {
        image->SetFileName(info.fileName);
        SetModifiedFlag(TRUE);
    }
}

void CJobDoc::ShowJobInfo() {
    IImageInfoSheets* sheets = GetImageInfoSheets();
    if (!sheets) return;
    CJobInfo info;
    AfxFormatString1(info.caption, IDS_INFO_CAPTION, GetTitle().c_str());
    info.path = GetPathName();
    info.name = m_layout->GetName();
    GatherJobInfo(*m_layout, info);
    if (!sheets->ShowJobInfo(info)) return;
    // As with an item, only a real change of the name is written back and marks the job as
    // modified.
    if (info.name != m_layout->GetName()) {
        m_layout->SetName(info.name);
        SetModifiedFlag(TRUE);
    }
}
