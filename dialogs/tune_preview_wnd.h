// CTunePreviewWnd: one tune preview of the colour adaptation sheet: the image's snapshot converted
// for the monitor, with or without the adaptation being edited, with or without colour management,
// and as a proof through the printer profile. It belongs to the preview list (its owner, told of it
// by message 0x800: 0 created, 1 destroyed, 2 changed), opens its settings dialog from its window
// menu, and feeds the colour values window while the mouse moves over it. It deletes itself after
// its window is gone.
#pragma once

#include "dialogs/progress_dib_wnd.h"
#include "platform/ui/deferred_delete.h"

#include <memory>

class CColorTransform;
class CLinkRowTransform;
class CPreviewChain;
class CTunePreviewDlg;

class CTunePreviewWnd : public CProgressDibWnd {
public:
    // The caption's longest stored form.
    static constexpr int kCaptionMax = 64;

    // A new preview: colour managed, no proof, no caption.
    CTunePreviewWnd(CPreviewChain* chain, UINT notifyMessage, int adapted);
    // A preview from a stored line (see FormatIniLine).
    CTunePreviewWnd(CPreviewChain* chain, UINT notifyMessage, const char* iniLine);
    ~CTunePreviewWnd() override;

    // The popup at the snapshot's size, owned by owner. FALSE when it cannot be made, also when a
    // proof needs a profile file that is missing; the object is then gone (or goes at once).
    BOOL CreatePreview(CWnd* owner);

    // Converts anew when the settings changed or the preview is adapted (the edited profile may
    // have changed): the running conversion is finished or stopped before its transform goes.
    void Update();
    // The files of the edited profile, the monitor profile and the printer profile all exist.
    BOOL FilesExist() const;
    void OpenSettings(CWnd* parent);
    // The caption a preview opens with (before CreatePreview).
    void SetCaptionText(const CString& text) { m_caption = text; }
    // The title becomes text, marked when colour management found no link; empty text is ignored.
    void SetCaption(const char* text);
    // "adapted,managed,proof,caption" with at most 64 bytes of the caption, cut before a character.
    CString FormatIniLine() const;
    // The three flags and the caption (the rest of the line) of a stored line; false when it does
    // not start with three numbers.
    static bool ParseIniLine(const char* line, int* adapted, int* managed, int* proof, CString* caption);

    const CString& GetCaption() const { return m_caption; }
    int IsAdapted() const { return m_adapted; }
    int IsColorManaged() const { return m_managed; }
    int IsProof() const { return m_proof; }
    int GetNoManagementMark() const { return m_noManagement; }
    CTunePreviewDlg* GetSettingsDialog() const { return m_settings; }
    const CColorTransform* GetTransform() const { return m_transform.get(); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void AddWindowMenuItems(CMenu& menu) override;

private:
    void Init(CPreviewChain* chain, UINT notifyMessage);
    void NotifyOwner(int code);
    bool PicksColors() const;
    LRESULT OnSettingsNotify(WPARAM code, LPARAM dlg);

    CPreviewChain* m_chain = nullptr;
    UINT m_notifyMessage = 0;
    CTunePreviewDlg* m_settings = nullptr;
    bool m_appActive = true;
    int m_needsUpdate = 1;
    int m_noManagement = 0;
    CString m_caption;
    int m_adapted = 0;
    int m_managed = 1;
    int m_proof = 0;
    std::unique_ptr<CColorTransform> m_transform;
    std::unique_ptr<CLinkRowTransform> m_adapter;
    int m_neverLink = 0;
    CDeferredDelete m_deleteLater;
};
