// CItemChoiceDlg: the choice of the part of a PostScript image that an editing command applies to
// (template 145): "PostScript" for the document itself, then the embedded images whose colour model
// fits the kind. ChooseItemPart runs it with the caller's index convention (-1 the document, else the
// index among the listed parts) in both directions.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CAbstImg;
class CListBox;

// Kinds of choice: every part, RGB parts only, RGB and CMYK parts.
enum : int { ITEMCHOICE_ALL = 0, ITEMCHOICE_RGB = 1, ITEMCHOICE_RGB_CMYK = 2 };

class CItemChoiceDlg : public CDialog {
public:
    // parts: the embedded images of image, in order (not owned).
    CItemChoiceDlg(CAbstImg* image, std::vector<CAbstImg*> parts, int kind, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    int GetCount() const { return m_nCount; }
    int GetDocumentEntry() const { return m_nDocEntry; }

    int m_nInitialIndex = 0;          // list index selected at the start
    CAbstImg* m_pChosenPart = nullptr;  // null for the document entry
    int m_nChosenIndex = -1;          // list index less the document entry
    CString m_strChosenName;

private:
    CListBox* List() const;
    bool Fits(const CAbstImg& part) const;
    void OnSelChange();

    CAbstImg* m_pImage;
    std::vector<CAbstImg*> m_parts;
    int m_nKind;
    int m_nCount = 0;
    int m_nDocEntry = 0;
};

// Shows the choice with `index` preselected; on OK stores the chosen part (null for the document) and
// its index (-1 for the document) and returns TRUE. FALSE on Cancel or when the dialog cannot be shown.
BOOL ChooseItemPart(CAbstImg& image, const std::vector<CAbstImg*>& parts, int kind, int& index, CAbstImg*& chosen,
                    CWnd* parent = nullptr);
