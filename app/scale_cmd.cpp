/*
 * Replaces one placed image with a copy of another size. Execute takes one of two paths: a target
 * with positive width and height goes straight to Commit, while any other opens the size dialog,
 * which is told to notify this command. Commit takes the size from whichever source is in use and
 * puts the old items back when the document refuses the copy.
 */
#include "app/scale_cmd.h"

#include "app/job_doc.h"
#include "app/scale_dlg.h"
#include "colormgmt/app_settings.h"
#include "engine/placed_img.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/size_ids.h"

CScaleCmd::CScaleCmd(CJobDoc* document, CWnd* owner, const CUnitTable* units)
    : CScaleCmd(document, CRect(0, 0, 0, 0), FALSE, owner, units) {}

CScaleCmd::CScaleCmd(CJobDoc* document, const CRect& target, BOOL keepAspect, CWnd* owner, const CUnitTable* units)
    : CItemsCmd(document, IDS_CMD_SIZE, TRUE), m_jobDoc(document), m_owner(owner), m_units(units), m_target(target),
      m_keepAspect(keepAspect) {
    MapNotifications(IDD_SIZE);
}

void CScaleCmd::Execute() {
    CItemsCmd::Execute();
    if (!m_item) {
        Cancel();
        return;
    }
    if (m_target.right > m_target.left && m_target.bottom > m_target.top) {
        Commit();
        return;
    }
    const CUnitTable* units = m_units ? m_units : GetAppSettings().GetUnitTable();
    if (!units) {
        Cancel();
        return;
    }
    auto* dialog = new CScaleDlg(*m_item, *units);
    if (!dialog->Create(IDD_SIZE, m_owner ? m_owner : AfxGetMainWnd())) {
        Cancel();
        return;
    }
    // Set only once the window exists, because Commit takes a non-null m_dialog as the sign that
    // the size comes from the dialog.
    m_dialog = dialog;
    m_dialog->SetNotify(IDD_SIZE, this);
}

void CScaleCmd::Commit() {
    m_jobDoc->RemoveItems(m_old);
    auto* copy = new CPlacedImg(*m_item);
    if (m_dialog) {
        copy->SetSize(m_dialog->GetOutputWidth(), m_dialog->GetOutputHeight(), m_dialog->GetKeepAspect());
    } else {
        const CRect& r = copy->GetImageRect();
        // Offset takes a distance, not a position: an image at left 30 with a target left of 50
        // moves by 20.
        copy->Offset(m_target.left - r.left, m_target.top - r.top);
        copy->SetSize(m_target.Width(), m_target.Height(), m_keepAspect);
    }
    // Dropped only after the dialog's values have been read above.
    m_dialog = nullptr;
    if (!m_jobDoc->InsertItem(copy, nullptr, &m_new, CJobDoc::HINT_ADDED)) {
        delete copy;
        m_jobDoc->AddItems(m_old);
        Cancel();
        return;
    }
    CItemsCmd::Commit();
}

void CScaleCmd::Cancel() {
    CItemsCmd::Cancel();
    m_dialog = nullptr;
}

void RunSizeCommand(CJobDoc& document, CWnd* parent) {
    if (!document.GetCurrentItem()) return;
    auto* command = new CScaleCmd(&document, parent);
    command->Execute();
}
