// CColorAdaptPage: the base of the colour adaptation sheet's pages. Each page loads its values of an
// image profile's colour adaptation, posts the change message to the sheet (wParam 0, lParam the
// page) when the operator changes something, and stores them back when the sheet asks.
// StoreToProfile reads the controls without a prompt (it runs from the sheet's timer); the range
// prompts of the data exchange come from ValidateForOK, which the sheet runs before it commits.
#pragma once

#include "platform/ui/property_page.h"

class CImageProfile;

class CColorAdaptPage : public CPropertyPage {
public:
    explicit CColorAdaptPage(UINT templateId);

    void SetChangeMessage(UINT message) { m_changeMessage = message; }
    UINT GetChangeMessage() const { return m_changeMessage; }

    virtual void LoadFromProfile(const CImageProfile& profile) = 0;
    // 0 when the page cannot store (a field holds no number, or a number out of range): the profile
    // is left unchanged.
    virtual int StoreToProfile(CImageProfile& profile) = 0;
    // The data exchange with its prompts; FALSE (after the prompt, with the focus on the field)
    // when a value is refused. A page that was never shown has nothing to check.
    BOOL ValidateForOK();

protected:
    void PostChange();

private:
    UINT m_changeMessage = 0;
};
