// CScaleCmd: the size command. The view's resize drag makes it with the new image rectangle and it
// commits at once; from the menu (an empty rectangle) it asks in the size dialog. Either way the
// image is placed again as a copy of the new size, as one undoable step.
#pragma once

#include "app/items_cmd.h"
#include "platform/base/geometry.h"

class CJobDoc;
class CScaleDlg;
class CUnitTable;
class CWnd;

class CScaleCmd : public CItemsCmd {
public:
    // The dialog form. owner: the window the dialog disables (null: the main window); units: the
    // unit table of the fields (null: the application's).
    explicit CScaleCmd(CJobDoc* document, CWnd* owner = nullptr, const CUnitTable* units = nullptr);
    // The rectangle form (job pixels); an empty rectangle asks in the dialog instead.
    CScaleCmd(CJobDoc* document, const CRect& target, BOOL keepAspect, CWnd* owner = nullptr,
              const CUnitTable* units = nullptr);

    void Execute() override;
    void Commit() override;
    void Cancel() override;

    CScaleDlg* GetDialog() const { return m_dialog; }

private:
    CJobDoc* m_jobDoc;
    CWnd* m_owner;
    const CUnitTable* m_units;
    CScaleDlg* m_dialog = nullptr;
    CRect m_target;
    BOOL m_keepAspect = FALSE;
};

// The view's size command: the size dialog for the document's current image.
void RunSizeCommand(CJobDoc& document, CWnd* parent);
