// CGradationPage: the gradation curves of a colour adaptation, edited in a curve graph. In master
// mode one black curve stands for all three channels; in the single-channel modes the red, green and
// blue curves are drawn together and one of them is edited. The graph works in its own pixels, so the
// curves are scaled from 0..255 into 0..width-1 x 0..height-1 when they are shown and back when they
// are stored, both by one mapping. A curve that was not edited stores exactly as it was loaded, as a
// graph narrower than 256 pixels cannot hold every place of 0..255.
#pragma once

#include <memory>

#include "dialogs/color_adapt_page.h"
#include "platform/base/w_splin_parms.h"
#include "platform/image/gradation.h"
#include "platform/ui/gdi_objects.h"

class CGraphWnd;

class CGradationPage : public CColorAdaptPage {
public:
    enum : int { kMaster = 0, kRed = 1, kGreen = 2, kBlue = 3 };

    CGradationPage();
    ~CGradationPage() override;

    void LoadFromProfile(const CImageProfile& profile) override;
    int StoreToProfile(CImageProfile& profile) override;

    int GetMode() const { return m_mode; }
    CGraphWnd* GetGraph() const { return m_graph.get(); }

    void OnMouseMove(UINT nFlags, CPoint point) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;

private:
    void FillScreenCurves();
    void ReadScreenCurves();
    void ShowCurves();
    void OnModeClicked(int mode);
    void OnGraphPointer();
    void ClearPointTexts();

    CGradation m_gradation;
    int m_mode = kMaster;
    CBitmap m_buttonBitmaps[4];
    CWSplinParms m_screen[3];
    std::unique_ptr<CGraphWnd> m_graph;
    int m_graphWidth = 256;
    int m_graphHeight = 256;
    // What the last fill showed: the gradation's curves and their screen images.
    CGradation m_filled;
    CWSplinParms m_filledScreen[3];
};
