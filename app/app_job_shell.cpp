/*
 * Identifies dropped files and inserts images, answering no when the import manager or the
 * document is of another class.
 */
#include "app/app_job_shell.h"

#include "app/job_doc.h"
#include "app/job_doc_services.h"
#include "engine/job_import_mgr.h"

bool CAppJobShell::IsImageFile(const char* path) {
    auto* manager = dynamic_cast<CJobImportMgr*>(GetJobDocServices().importManager);
    if (!manager) return false;
    CImpLib* importer = nullptr;
    int type = 0;
    if (!manager->IdentifyFile(path, &importer, nullptr, &type)) return false;
    // PostScript and PDF count by type alone; a file of another type needs an importer.
    return importer || type == IMG_TYPE_POSTSCRIPT || type == IMG_TYPE_PDF;
}

BOOL CAppJobShell::InsertImageFile(CDocument* job, const char* path) {
    auto* document = dynamic_cast<CJobDoc*>(job);
    return document ? document->InsertImageFile(path, -1, nullptr, FALSE) : FALSE;
}
