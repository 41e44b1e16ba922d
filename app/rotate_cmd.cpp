#include "app/rotate_cmd.h"

#include "app/job_doc.h"
#include "engine/abst_img.h"
#include "resources/qvui7/job_doc_ids.h"

CRotateCmd::CRotateCmd(CJobDoc* document) : CItemsCmd(document, IDS_CMD_ROTATE, TRUE), m_jobDoc(document) {}

int CRotateCmd::NextRotation(int degrees) {
    switch (degrees) {
    case 0: return 90;
    case 90: return 180;
    case 180: return 270;
    default: return 0;
    }
}

BOOL CRotateCmd::CanExecute(const CJobDoc& document) {
    const CPlacedImg* item = document.GetCurrentItem();
    return item && item->GetImage() && item->GetImage()->CanRotate();
}

void CRotateCmd::Execute() {
    CUndoCmd::Execute();
    if (!m_item || !m_item->GetImage()) {
        Cancel();
        return;
    }
    m_document->RemoveItems(m_old);
    // A poster turns as a whole: its source is inserted again and tiled anew when it is too large.
    auto* copy = new CPlacedImg(*m_item);
    copy->SetRotation(NextRotation(copy->GetImage()->GetRotation()));
    m_jobDoc->InsertItem(copy, nullptr, &m_new, CJobDoc::HINT_ADDED);
    Commit();
}
