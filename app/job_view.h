// CJobView: the view of a job: every sheet stacked from the top in one scroll area, the placed images
// drawn over them, corner handles on the current image, and the mouse gestures that turn into edit
// commands: a handle drag resizes, a body held for 200 ms moves (with Ctrl: duplicates), a drag into
// another job window copies the image there (and without Ctrl takes it away here). It feeds its
// frame's rulers and the status panes, and takes the edit and zoom commands of its job.
#pragma once

#include "app/img_tracker.h"
#include "app/view_scaler.h"
#include "platform/ui/scroll_view.h"

#include <functional>
#include <memory>

class CJobDoc;
class CPlacedImg;
class IJobOutput;
class CSelection;
class CUndoCmd;

class CJobView : public CScrollView {
    DECLARE_DYNCREATE(CJobView)
public:
    static constexpr UINT WM_SHELL_NOTIFY = 0x1400;
    enum : UINT_PTR { TIMER_MOVE = 1, TIMER_REPAINT = 2 };
    static constexpr UINT kMoveDelayMs = 200;
    static constexpr UINT kRepaintDelayMs = 3000;
    static constexpr int kMaxInitialZoomSteps = 7;

    // The scale command of a resize drag (the image rectangle in layout pixels), made by the part
    // that builds scale commands; without one a resize drag changes nothing.
    using ScaleCmdFactory = std::function<CUndoCmd*(CJobDoc& document, const CRect& image, BOOL keepAspect)>;
    static void SetScaleCmdFactory(ScaleCmdFactory factory);
    // Edit commands that other parts build (size, crop, tiles, colour adaptation, image profile):
    // the command made for the document, and whether it can run for it.
    struct CEditCommand {
        std::function<CUndoCmd*(CJobDoc& document)> make;
        std::function<BOOL(const CJobDoc& document)> canExecute;
    };
    static void RegisterEditCommand(UINT id, CEditCommand command);
    // The output device of the print and cut commands; without a factory the application's device.
    // Null: no device to print on.
    using JobOutputFactory = std::function<std::unique_ptr<IJobOutput>()>;
    static void SetJobOutputFactory(JobOutputFactory factory);

    CJobView();
    ~CJobView() override;

    CJobDoc* GetDocument() const;
    CViewScaler& GetScaler() { return *m_scaler; }
    CImgTracker& GetTracker() { return *m_tracker; }
    int GetDragKind() const { return m_dragKind; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

    void UpdateRulers(int mask);
    void SetTrackerFromSelection(const CSelection& selection);
    // point: device pixels in, view pixels out. FALSE when the press is not to be handled.
    BOOL PickPoint(CPoint& point);
    void TrackMouse(int x, int y);
    void AutoScroll(UINT scrollCode);
    // A copy of item (with its tile group) added to this view's job.
    void DropItem(CPlacedImg* item);

    // The edit commands (4.148): TRUE when the id is one of them.
    BOOL OnEditCommand(UINT id);
    void OnUpdateEditCommand(CCmdUI* pCmdUI);
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateStatusPane(CCmdUI* pCmdUI);
    // The print and cut commands (ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, 32810), run by CJobPrintCmds.
    void OnFilePrint(BOOL withDialog);
    void OnCut();

    // Number of zoom-out steps that make a document of docWidth device pixels fit a client of
    // clientWidth: 0 when either is 0 or less, at most kMaxInitialZoomSteps.
    static int InitialZoomSteps(int clientWidth, int docWidth);

    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    LRESULT OnShellNotify(WPARAM code, LPARAM);
    void MapEditCommands();
    void MapPrintCommands();
    static const ScaleCmdFactory& ScaleFactory();
    void SetTrackerFromDocument();
    void RequestSnapshots(const CPlacedImg* item);
    void SetStatus(UINT id);
    // The document's device area [o, o + total device size) of a prepared client DC.
    CRect DeviceArea();
    CPoint ClampToArea(CPoint device);
    CPoint DeviceToView(CPoint device);
    // The job view under a screen point, when it is another one than this.
    CJobView* OtherViewAt(CPoint screen, bool* overThis);
    void EndMoveOutside(CPoint screen, bool ctrl);
    void RunCommand(CUndoCmd* command);

    int m_initialised = 0;
    std::unique_ptr<CViewScaler> m_scaler;
    int m_dragKind = -1;
    CPoint m_pressPoint;
    int m_itemIsTile = 0;
    std::unique_ptr<CImgTracker> m_tracker;
    bool m_autoScrolling = false;
};
