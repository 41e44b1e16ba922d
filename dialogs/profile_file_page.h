// CProfileFilePage: one page of the colour profile sheet: the ICC files of one profile folder, the
// chosen file's description, a check that the chosen file is a profile of the page's kind, import
// from the system colour folder and delete. CInputProfilePage adds the use-embedded check.
#pragma once

#include "platform/colorui/profile_info_text.h"
#include "platform/ui/file_combo_box.h"
#include "platform/ui/property_page.h"

#include <memory>

class CProfileBase;

class CProfileFilePage : public CPropertyPage {
public:
    // Owns profile, which tests the chosen file.
    CProfileFilePage(UINT templateId, std::unique_ptr<CProfileBase> profile);
    ~CProfileFilePage() override;

    // Lists the path's folder and chooses its file; a path that names a folder lists it with
    // nothing chosen.
    void SetProfilePath(const char* path);
    // The chosen file's full path, "" for none.
    CString GetProfilePath() const;
    // Asked (yes/no) at apply when no file is chosen; 0 none.
    void SetApplyQuestion(UINT stringId) { m_applyQuestion = stringId; }
    CFileComboBox& FileList() { return m_fileList; }
    BOOL GetLastValidation() const { return m_validated; }

    // Where the import dialog starts: $XDG_DATA_HOME/color/icc (else ~/.local/share/color/icc) when
    // it exists, else /usr/share/color/icc.
    static CString SystemColorFolder();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnApply() override;

private:
    void OnImport();
    void OnDelete();
    void UpdateDeleteButton();
    // A name whose extension matches none of the mask's patterns gets ".icm".
    CString ImportedName(const CString& sourceName) const;

    CFileComboBox m_fileList;
    CProfileInfoText m_description;
    std::unique_ptr<CProfileBase> m_profile;
    CString m_name;
    UINT m_applyQuestion = 0;
    BOOL m_validate = TRUE;
    BOOL m_validated = TRUE;
};

class CInputProfilePage : public CProfileFilePage {
public:
    using CProfileFilePage::CProfileFilePage;

    int m_useEmbedded = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
