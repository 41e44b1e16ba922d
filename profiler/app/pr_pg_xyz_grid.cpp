/*
 * Gets the chart values of an XYZ grid profile from a measurement, a stored file or the data
 * already present. The grid is a document in a slot of the profile, and the pages hold it as their
 * own document, so name, extension, opening and saving concern the grid and not the sheet's
 * profile. Loading a file puts a new grid into slot 1, after which the pages must be bound again.
 * The second page can save the grid to its own file before the wizard goes on.
 */
#include "profiler/app/pr_pg_xyz_grid.h"

#include <memory>

#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/ui/property_sheet.h"
#include "profiler/app/doc_prop_sheet.h"
#include "profiler/app/measure_chart.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/printer_wizard_ids.h"

namespace {

void ShowControl(CWnd& page, int id, bool visible) {
    if (CWnd* control = page.GetDlgItem(id)) control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

}  // namespace

void BindXyzGridPages(CPropertySheet& sheet, CXyzColorGridDoc* grid) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        CPropertyPage* page = sheet.GetPage(i);
        // Pages of other types keep working on the sheet's document. The bound pages hold a plain
        // pointer, so this must run again whenever the grid in the slot is replaced.
        if (dynamic_cast<CPrPgXYZGrid1*>(page) || dynamic_cast<CPrPgXYZGrid2*>(page))
            static_cast<CPrPgDoc*>(page)->SetOwnDocument(grid);
    }
}

// CPrPgXYZGrid1

CXyzColorGridDoc* CPrPgXYZGrid1::GetGridDoc() const { return dynamic_cast<CXyzColorGridDoc*>(GetOwnDocument()); }

CGridXYZProfDoc* CPrPgXYZGrid1::GetProfDoc() const {
    CDocPropSheet* sheet = GetDocSheet();
    // The sheet is asked directly, because GetDocument would return the page's own grid once it is
    // bound.
    return sheet ? dynamic_cast<CGridXYZProfDoc*>(sheet->GetDocument()) : nullptr;
}

BOOL CPrPgXYZGrid1::OnSetActive() {
    CXyzColorGridDoc* grid = GetGridDoc();
    const bool measured = grid && grid->HasData();
    // Existing data preselects keeping it, otherwise measuring. The members are set before the
    // base class loads them into the controls.
    m_choice = measured ? 2 : 0;
    if (measured) {
        m_name = grid->GetProfileName();
        m_description = grid->GetDescription();
    }
    ShowControl(*this, IDC_XYZ_KEEP, measured);
    return CPrPgRadioOpen::OnSetActive();
}

void CPrPgXYZGrid1::UpdateChoiceControls() {
    CPrPgRadioOpen::UpdateChoiceControls();
    ShowControl(*this, IDC_XYZ_SAVE_SEPARATELY, m_choice == 2);
    ShowControl(*this, IDC_XYZ_MEASURE_TEXT, m_choice == 0);
    for (int id : {IDC_XYZ_FILE_LABEL, IDC_XYZ_DESC_LABEL, IDC_WIZ_FILES, IDC_WIZ_DESCRIPTION})
        ShowControl(*this, id, m_choice == 1);
    ShowControl(*this, IDC_XYZ_SHOW_PATCHES, m_choice == 1 || m_choice == 2);
}

BOOL CPrPgXYZGrid1::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (LOWORD(wParam) == IDC_XYZ_KEEP) {
            // Reading and reloading the controls makes UpdateChoiceControls run for the new
            // choice.
            UpdateData(TRUE);
            UpdateData(FALSE);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_XYZ_SHOW_PATCHES) {
            OnShowPatches();
            return TRUE;
        }
    }
    return CPrPgRadioOpen::OnCommand(wParam, lParam);
}

void CPrPgXYZGrid1::OnShowPatches() {
    UpdateData(TRUE);
    if (m_choice == 1) {
        // The chosen file's patches only: nothing of it is kept.
        CXyzColorGridDoc chosen;
        if (!m_name.IsEmpty() && chosen.OnNewDocument() &&
            chosen.OnOpenDocument(BuildFileName(GetDocFolder(), m_name + GetExtension())))
            ShowGridPatches(chosen, this);
        return;
    }
    if (CXyzColorGridDoc* grid = GetGridDoc()) ShowGridPatches(*grid, this);
}

bool CPrPgXYZGrid1::LoadGridFile() {
    CGridXYZProfDoc* profile = GetProfDoc();
    if (!profile || !QueryDiscard()) return false;
    if (m_name.IsEmpty()) {
        AfxMessageBox(IDS_WIZ_NO_NAME, MB_ICONINFORMATION);
        return false;
    }
    // Read into a document of its own: a failed open empties its document, which must not be the
    // measurement the wizard may go on with.
    auto loaded = std::make_unique<CXyzColorGridDoc>();
    if (!loaded->OnOpenDocument(BuildFileName(GetDocFolder(), m_name + GetExtension()))) return false;
    // The plain pointer is taken before the move, which leaves loaded empty.
    CXyzColorGridDoc* grid = loaded.get();
    profile->SetSlot(1, std::move(loaded));
    // Pages bound to the former grid would otherwise go on using a document the slot has given up.
    if (CPropertySheet* sheet = GetSheet()) BindXyzGridPages(*sheet, grid);
    else SetOwnDocument(grid);
    return true;
}

LRESULT CPrPgXYZGrid1::OnWizardNext() {
    if (!UpdateData(TRUE)) return -1;
    CXyzColorGridDoc* grid = GetGridDoc();
    CGridXYZProfDoc* profile = GetProfDoc();
    if (!grid || !profile) return -1;
    if (m_choice == 0 || m_choice == 1) {
        // LoadGridFile may replace the grid, so the local pointer is not used after this line.
        const bool got = m_choice == 0 ? MeasureFromCgrFile(*grid, this) != 0 : LoadGridFile();
        // A failed or cancelled attempt keeps the page, unless the profile was measured before;
        // then the wizard goes on with that state.
        if (got) profile->SetGridMeasured();
        else if (!profile->GetState().measured) return -1;
        m_nav.next = NextPageOfChoice(m_nextTable, m_nextTableSize, m_choice, m_nav.next);
    } else if (m_choice == 2) {
        // Keeping the data reuses the two table entries: with the save box checked it goes where a
        // new measurement goes (entry 0), otherwise where a stored file goes (entry 1).
        const int entry = IsDlgButtonChecked(IDC_XYZ_SAVE_SEPARATELY) == BST_CHECKED ? 0 : 1;
        m_nav.next = NextPageOfChoice(m_nextTable, m_nextTableSize, entry, m_nav.next);
    } else {
        return -1;
    }
    // The radio class is bypassed on purpose: its OnWizardNext would look up m_choice again, and
    // choice 2 would index the table directly instead of through entry.
    return CPrPgDoc::OnWizardNext();
}

// CPrPgXYZGrid2

void CPrPgXYZGrid2::UpdateChoiceControls() {
    CPrPgRadioOpen::UpdateChoiceControls();
    ShowControl(*this, IDC_XYZ_MEASURE_TEXT, m_choice == 1);
}

LRESULT CPrPgXYZGrid2::OnWizardNext() {
    if (!UpdateData(TRUE)) return -1;
    if (m_choice == 1) {
        CDescDoc* grid = GetDocument();
        if (!grid) return -1;
        // The description is set before the save so that the document already holds it when it is
        // written.
        grid->SetDescription(m_description);
        grid->SetModifiedFlag();
        if (!CheckSaveName()) return -1;
        if (!SaveDocument()) {
            AfxMessageBox(IDS_GRID_SAVE_FAILED, MB_ICONEXCLAMATION);
            return -1;
        }
    }
    // For choices other than 1 nothing is saved, and the base class just looks up the next page.
    return CPrPgRadioOpen::OnWizardNext();
}

CXyzColorGridDoc* EnsureXyzGridSlot(CSlotDoc& document, int slot) {
    // A grid already in the slot is returned with its data. An empty slot, or one holding another
    // type, gets a new grid that the slot owns; the returned pointer is good while the slot keeps
    // it.
    if (auto* grid = dynamic_cast<CXyzColorGridDoc*>(document.GetSlot(slot))) return grid;
    auto created = std::make_unique<CXyzColorGridDoc>();
    created->OnNewDocument();
    CXyzColorGridDoc* grid = created.get();
    document.SetSlot(slot, std::move(created));
    return grid;
}
