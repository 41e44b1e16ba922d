/*
 * Offers the document and its fitting parts in a list and returns the one chosen. Each row carries
 * its part's pointer as item data, null for the document, and OnSelChange turns the selected row
 * into the public result members. ChooseItemPart converts between the caller's index and the row,
 * which differ by one when the document is listed.
 */
#include "dialogs/item_choice_dlg.h"

#include "engine/abst_img.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/qt_text.h"
#include "resources/qvui7/shell_dialog_ids.h"

#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>

namespace {

const char kDocumentEntry[] = "PostScript";

// The horizontal extent of the widest entry, so that long names can be scrolled to.
void AutoSetHorizontalExtent(CListBox* list) {
    QWidget* widget = list->GetSafeHwnd();
    if (!widget) return;
    QFontMetrics metrics(widget->font());
    int widest = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(text)));
    }
    list->SetHorizontalExtent(widest + 2 * metrics.averageCharWidth());
}

}  // namespace

CItemChoiceDlg::CItemChoiceDlg(CAbstImg* image, std::vector<CAbstImg*> parts, int kind, CWnd* parent)
    : CDialog(IDD_ITEM_CHOICE, parent), m_pImage(image), m_parts(std::move(parts)), m_nKind(kind) {
    // The document is left out only for ITEMCHOICE_RGB with an image that is missing or not RGB. A
    // CMYK image thus gives 0 there, but 1 for ITEMCHOICE_RGB_CMYK.
    m_nDocEntry = kind != ITEMCHOICE_RGB || (image && image->GetColorModel() == IMG_MODEL_RGB) ? 1 : 0;
}

CListBox* CItemChoiceDlg::List() const { return GetDlgItemAs<CListBox>(IDC_ITEM_CHOICE_LIST); }

bool CItemChoiceDlg::Fits(const CAbstImg& part) const {
    const int model = part.GetColorModel();
    switch (m_nKind) {
    case ITEMCHOICE_RGB: return model == IMG_MODEL_RGB;
    case ITEMCHOICE_RGB_CMYK: return model == IMG_MODEL_RGB || model == IMG_MODEL_CMYK;
    default: return true;
    }
}

BOOL CItemChoiceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CListBox* list = List();
    if (m_nDocEntry) list->SetItemData(list->AddString(kDocumentEntry), 0);
    // Null and unfitting parts get no row, so the chosen index counts listed parts and need not
    // match the position in m_parts.
    for (CAbstImg* part : m_parts)
        if (part && Fits(*part)) list->SetItemData(list->AddString(part->GetSourceName()), DWORD_PTR(part));
    m_nCount = list->GetCount();
    AutoSetHorizontalExtent(list);
    // A preselection past the last entry (the entry after the last part) comes round to the first.
    if (m_nInitialIndex >= m_nCount) m_nInitialIndex = 0;
    // Fails for an empty list, and for -1, which asks for the document when it is not listed. OK
    // then stays disabled until a row is selected.
    if (m_nInitialIndex >= 0 && m_nInitialIndex < m_nCount) {
        list->SetCurSel(m_nInitialIndex);
        // Setting the selection from code sends no LBN_SELCHANGE, so the results are filled in by
        // hand.
        OnSelChange();
        return TRUE;
    }
    GotoDlgCtrl(GetDlgItem(IDCANCEL));
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    // FALSE because the focus has been set here, on Cancel; TRUE would let the dialog choose it.
    return FALSE;
}

void CItemChoiceDlg::OnSelChange() {
    CListBox* list = List();
    const int selected = list->GetCurSel();
    if (selected < 0) return;
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
    m_pChosenPart = reinterpret_cast<CAbstImg*>(list->GetItemData(selected));
    // With the document listed, row 0 gives -1 and row 3 gives 2; without it, row 3 gives 3.
    m_nChosenIndex = selected - m_nDocEntry;
    m_strChosenName = m_pChosenPart ? m_pChosenPart->GetSourceName() : CString(kDocumentEntry);
}

BOOL CItemChoiceDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With pHandlerInfo set, the framework only asks who would handle the command, so nothing is
    // carried out here.
    if (nID == IDC_ITEM_CHOICE_LIST && !pHandlerInfo && (nCode == LBN_SELCHANGE || nCode == LBN_DBLCLK)) {
        if (nCode == LBN_SELCHANGE) OnSelChange();
        else if (List()->GetCurSel() >= 0) OnOK();
        return TRUE;
    }
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL ChooseItemPart(CAbstImg& image, const std::vector<CAbstImg*>& parts, int kind, int& index, CAbstImg*& chosen,
                    CWnd* parent) {
    CItemChoiceDlg dialog(&image, parts, kind, parent);
    // The caller's index counts the listed parts; the list counts the document entry too.
    dialog.m_nInitialIndex = index + dialog.GetDocumentEntry();
    // On Cancel the caller's index and chosen part keep their values.
    if (dialog.DoModal() != IDOK) return FALSE;
    index = dialog.m_nChosenIndex;
    chosen = dialog.m_pChosenPart;
    return TRUE;
}
