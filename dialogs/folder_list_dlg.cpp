/*
 * Edits an ordered list of folders in a list box. While the dialog is open the list box holds the
 * working copy: DoDataExchange fills it from m_folders and joins it back on saving, so the button
 * handlers change only the list box. After a change they refresh the tool bar from the current
 * selection.
 */
#include "dialogs/folder_list_dlg.h"

#include "dialogs/list_extent.h"
#include "platform/base/message_service.h"
#include "postscript/font_folders.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/input_service.h"
#include "platform/ui/tool_bar_static.h"
#include "resources/qvui7/interpreter_page_ids.h"

CFolderListDlg::CFolderListDlg(CWnd* pParentWnd)
    : CDialog(IDD_FOLDER_LIST, pParentWnd), m_toolBar(std::make_unique<CToolBarStatic>(IDR_FOLDER_LIST)) {
    MapCommand(IDC_FOLDERS_LIST, LBN_SELCHANGE, [this] { UpdateFolderButtons(); });
    MapCommand(ID_FOLDER_ADD, BN_CLICKED, [this] { OnAdd(); });
    MapCommand(ID_FOLDER_REMOVE, BN_CLICKED, [this] { OnRemove(); });
    MapCommand(ID_FOLDER_UP, BN_CLICKED, [this] { OnMoveUp(); });
    MapCommand(ID_FOLDER_DOWN, BN_CLICKED, [this] { OnMoveDown(); });
}

// Defined here, where CToolBarStatic is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
CFolderListDlg::~CFolderListDlg() = default;

void CFolderListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOLDERS_LIB_NAME, m_libName);
    DDX_Text(pDX, IDC_FOLDERS_LIB_PATH, m_libPath);
    DDX_Control(pDX, IDC_FOLDERS_TOOLBAR, *m_toolBar);
    CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST);
    // Without the list box, m_folders keeps its old value instead of being emptied.
    if (!list) return;
    if (!pDX->m_bSaveAndValidate) {
        list->ResetContent();
        // Read as the interpreter reads it: blanks around a folder and empty pieces drop out.
        for (const CString& folder : SplitFolderList(m_folders.c_str())) list->AddString(folder.c_str());
        UpdateExtent();
        return;
    }
    CString joined;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString folder;
        list->GetText(i, folder);
        // The separator goes before each entry but the first, so "/a" and "/b" give "/a;/b" and an
        // empty list gives an empty string.
        if (i > 0) joined += ";";
        joined += folder;
    }
    m_folders = joined;
}

BOOL CFolderListDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    // Must follow the base call, which fills the list through DoDataExchange; the button states
    // depend on the list's selection.
    UpdateFolderButtons();
    return result;
}

void CFolderListDlg::SetButtonEnabled(UINT command, bool enabled) {
    const int index = m_toolBar->CommandToIndex(command);
    if (index < 0) return;
    const UINT style = m_toolBar->GetButtonStyle(index);
    // Changes the disabled bit only and keeps the button's other style bits.
    m_toolBar->SetButtonStyle(index, enabled ? style & ~TBBS_STATIC_DISABLED : style | TBBS_STATIC_DISABLED);
}

void CFolderListDlg::UpdateFolderButtons() {
    const CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST);
    const bool selected = list && list->GetCurSel() >= 0;
    SetButtonEnabled(ID_FOLDER_ADD, true);
    // Up and Down stay enabled at the ends of the list; their handlers beep there instead.
    for (UINT command : {ID_FOLDER_REMOVE, ID_FOLDER_UP, ID_FOLDER_DOWN}) SetButtonEnabled(command, selected);
}

void CFolderListDlg::UpdateExtent() {
    if (CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST)) AutoSetHorizontalExtent(*list);
}

void CFolderListDlg::OnAdd() {
    CString folder;
    if (!AfxBrowseForFolder(LoadResString(IDS_FONT_FOLDER_TITLE).c_str(), this, folder) || folder.IsEmpty()) return;
    // The joined string has no escape for a semicolon: "/a;b" would come back as the two folders
    // "/a" and "b" at the next fill.
    if (folder.Find(';') >= 0) {
        CMessageRequest request;
        AfxFormatString1(request.text, IDS_FONT_FOLDER_SEMICOLON, folder.c_str());
        request.stringId = IDS_FONT_FOLDER_SEMICOLON;
        request.type = MB_ICONEXCLAMATION;
        request.helpId = IDS_FONT_FOLDER_SEMICOLON;
        request.owner = this;
        ShowMessage(request);
        return;
    }
    CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST);
    if (!list) return;
    // AddString returns the place of the new entry, so the selection is right wherever the list
    // box puts it.
    list->SetCurSel(list->AddString(folder.c_str()));
    UpdateFolderButtons();
    UpdateExtent();
}

void CFolderListDlg::OnRemove() {
    CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST);
    if (list && list->GetCurSel() >= 0) list->DeleteString(list->GetCurSel());
    UpdateFolderButtons();
    UpdateExtent();
}

// The list box must exist and have a selection; OnMoveUp and OnMoveDown check both. The target
// place counts after the removal: moving A in A, B, C to place 1 leaves B, C and then gives B, A,
// C. The set of entries is unchanged, so the horizontal extent needs no update.
void CFolderListDlg::MoveSelected(int to) {
    CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST);
    const int from = list->GetCurSel();
    CString folder;
    list->GetText(from, folder);
    list->DeleteString(from);
    list->SetCurSel(list->InsertString(to, folder.c_str()));
    UpdateFolderButtons();
}

void CFolderListDlg::OnMoveUp() {
    const CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST);
    const int selected = list ? list->GetCurSel() : -1;
    if (selected < 0) return;
    if (selected == 0) {
        MessageBeep(UINT(-1));
        return;
    }
    MoveSelected(selected - 1);
}

void CFolderListDlg::OnMoveDown() {
    const CListBox* list = GetDlgItemAs<CListBox>(IDC_FOLDERS_LIST);
    const int selected = list ? list->GetCurSel() : -1;
    if (selected < 0) return;
    // The last entry cannot go down; without this test the insert place would lie past the end of
    // the shortened list.
    if (selected == list->GetCount() - 1) {
        MessageBeep(UINT(-1));
        return;
    }
    MoveSelected(selected + 1);
}
