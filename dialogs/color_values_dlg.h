// CColorValuesDlg: the small modeless window of the colour adaptation sheet that shows the colour
// under the mouse in a tune preview: the adapted source values, L, a, b with chroma and hue, the
// printer's ink percentages and whether the colour lies outside the printer's gamut. It computes
// nothing itself; the preview chain hands it the transforms before each display.
#pragma once

#include "platform/ui/deferred_delete.h"
#include "platform/ui/dialog.h"

class CColorTransform;
class CGamutChecker;

class CColorValuesDlg : public CDialog {  // modeless, deletes itself after its window is gone
public:
    // The most ink values the window shows (controls 1012 to 1018).
    static constexpr int kMaxInks = 7;

    explicit CColorValuesDlg(UINT notifyMessage);
    ~CColorValuesDlg() override;

    // Creates the window from its template, its top-left corner at (x, y) when both are greater than
    // 0; the owner is sent the notify message with 0 and this window now, with 1 when it is destroyed.
    BOOL Create(int x, int y, CWnd* owner);
    // The values of one pixel of channels bytes (3: a bitmap pixel, blue, green, red); null empties
    // every value.
    void ShowValues(const BYTE* pixel, int channels);
    // Not owned, may be null.
    void SetTransforms(CColorTransform* source, CColorTransform* lab, CColorTransform* printer,
                       CGamutChecker* gamut);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    void SetValue(int id, int value);
    void ClearValues(int first, int last);

    UINT m_notifyMessage;
    int m_x = 0, m_y = 0;
    CColorTransform* m_source = nullptr;
    CColorTransform* m_lab = nullptr;
    CColorTransform* m_printer = nullptr;
    CGamutChecker* m_gamut = nullptr;
    CDeferredDelete m_deleteLater;
};
