// CColorBookDlg: chooses the pages of a colour book (a grey page and one page per hue), the hue range
// and step and the grid size, and opens grid patch dialogs that show the Lab value of one patch.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

#include <QPointer>

#include <vector>

struct CColorBookValues;

// The pages a colour book of these choices makes; -1 when a value the count needs is out of its range
// (a hue step of 0 counts nothing). A last hue below the first gives no hue page.
int ColorBookPageCount(int grayPage, int huePages, int rangeMode, int firstHue, int lastHue, int hueStep);

class CColorBookDlg : public CDialog {
public:
    explicit CColorBookDlg(CWnd* parent = nullptr);

    int m_grayPage = 1;
    int m_huePages = 1;
    CString m_pageCount;
    int m_firstHue = 0;
    int m_lastHue = 359;
    int m_hueStep = 15;     // US_Colorbook_Increment
    int m_rangeMode = 0;    // 0 the whole circle, 1 first to last hue
    int m_lines = 9;        // US_Colorbook_Lines; lines x lines patches
    CString m_profileName;  // set by the caller
    int m_useProfile = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void UpdateControls();
    void OnShowPatch();
    // The controls' values as far as they are valid, without prompts; FALSE when one the page count
    // needs is not.
    BOOL ReadSilently();

    std::vector<QPointer<QWidget>> m_patches;
    bool m_ready = false;
};

// Runs the dialog over the values; TRUE on OK with the values stored back.
BOOL RunColorBookDlg(CColorBookValues& values);
