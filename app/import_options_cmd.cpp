/*
 * Edits the import options on a copy of the current item and, if the operator confirms, puts the
 * copy in the original's place.
 */
#include "app/import_options_cmd.h"

#include "app/job_doc.h"
#include "engine/abst_img.h"
#include "resources/qvui7/job_doc_ids.h"

#include <memory>

CImportOptionsCmd::CImportOptionsCmd(CJobDoc* document)
    : CItemsCmd(document, IDS_CMD_IMPORT_OPTIONS, TRUE), m_jobDoc(document) {}

BOOL CImportOptionsCmd::CanExecute(const CJobDoc& document) {
    const CPlacedImg* item = document.GetCurrentItem();
    return item && item->GetImage() && item->GetImage()->CanEditImportOptions();
}

void CImportOptionsCmd::Execute() {
    CUndoCmd::Execute();
    if (!m_item || !m_item->GetImage()) {
        Cancel();
        return;
    }
    // The copy's image takes the new options, so that Undo brings back the image as it was.
    auto copy = std::make_unique<CPlacedImg>(*m_item);
    // Nothing in the document has changed up to here, so dropping the copy is all that cancelling
    // takes.
    if (!copy->GetImage()->EditImportOptions()) {
        copy.reset();
        Cancel();
        return;
    }
    copy->Relayout();
    m_document->RemoveItems(m_old);
    // release gives the item up to the document; the command keeps track of it through m_new.
    m_jobDoc->InsertItem(copy.release(), nullptr, &m_new, CJobDoc::HINT_ADDED);
    Commit();
}
