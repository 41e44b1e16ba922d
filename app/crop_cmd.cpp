/*
 * Runs the crop dialog as a command that stays open between Execute and Commit or Cancel. Commit
 * reads the dialog, then replaces the old items by a changed copy; m_dialog is null whenever no
 * dialog is in use.
 */
#include "app/crop_cmd.h"

#include "app/crop_dlg.h"
#include "app/job_doc.h"
#include "colormgmt/app_settings.h"
#include "engine/placed_img.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/crop_ids.h"

CCropCmd::CCropCmd(CJobDoc* document, CWnd* owner, const CUnitTable* units)
    : CItemsCmd(document, IDS_CMD_CROP, TRUE), m_jobDoc(document), m_owner(owner), m_units(units) {
    MapNotifications(IDD_CROP);
}

void CCropCmd::Execute() {
    CItemsCmd::Execute();
    const CUnitTable* units = m_units ? m_units : GetAppSettings().GetUnitTable();
    if (!m_item || !units) {
        Cancel();
        return;
    }
    auto* dialog = new CCropDlg(m_item, units);
    if (!dialog->Create(m_owner ? m_owner : AfxGetMainWnd())) {
        Cancel();
        return;
    }
    m_dialog = dialog;
    m_dialog->SetNotify(IDD_CROP, this);
}

void CCropCmd::Commit() {
    if (!m_dialog) return;
    // The old items leave first, so the copy is inserted into a job without them.
    m_jobDoc->RemoveItems(m_old);
    auto* copy = new CPlacedImg(*m_item);
    CRect crop;
    const BOOL cropped = m_dialog->GetCrop(&crop);
    copy->SetCrop(cropped, &crop);
    CSize size;
    BOOL keepAspect = FALSE;
    if (m_dialog->GetSize(&size, &keepAspect)) copy->SetSize(size.cx, size.cy, keepAspect);
    m_dialog = nullptr;
    if (!m_jobDoc->InsertItem(copy, nullptr, &m_new, CJobDoc::HINT_ADDED)) {
        // The job did not take the copy, so it is deleted here and the old items return before the
        // command is cancelled.
        delete copy;
        m_jobDoc->AddItems(m_old);
        Cancel();
        return;
    }
    CItemsCmd::Commit();
}

void CCropCmd::Cancel() {
    CItemsCmd::Cancel();
    m_dialog = nullptr;
}
