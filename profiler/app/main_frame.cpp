/*
 * Builds the document templates in the constructor and starts a wizard by opening a document
 * through one of them, from File New, the CMYK input command or a file's extension. These three
 * routes refuse while the MDI area holds a child window, so they cannot start a second wizard
 * beside a running one. The start window is a wrapper subclassed onto the MDI area, so OnCreate
 * must have that area before it can attach the wrapper and ask for its controls. Once it is
 * attached, a layout pass compares the content with the client size and then either enlarges the
 * frame or centres the content.
 */
#include "profiler/app/main_frame.h"

#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/splash_wnd.h"
#include "platform/ui/win_messages.h"
#include "profiler/app/child_frame.h"
#include "profiler/app/measure_color_dlg.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/settings_sheet.h"
#include "profiler/app/start_wnd.h"
#include "profiler/app/wiz_views.h"
#include "resources/huel7/main_frame_ids.h"

#include <QBrush>
#include <QColor>
#include <QMdiArea>

#include <iterator>
#include <string>
#include <strings.h>

IMPLEMENT_DYNCREATE(CMainFrame, CMDITwainFrame)

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The extension with its dot, "" without one.
CString FileExtension(const char* path) {
    const CString name = SplitFileName(path);
    // The last dot decides: a name such as chart.v2.PrtProf gives ".PrtProf".
    const size_t dot = name.str().rfind('.');
    return dot == std::string::npos ? CString() : CString(name.str().substr(dot).c_str());
}

// The wizards share one resource id and child frame class; only the document and view classes tell
// them apart.
std::unique_ptr<CMultiDocTemplate> MakeTemplate(const CRuntimeClass* document, const CRuntimeClass* view) {
    auto wizard = std::make_unique<CMultiDocTemplate>(IDR_HUEL7_MAINFRAME, document, RUNTIME_CLASS(CChildFrame), view);
    wizard->LoadTemplate();
    return wizard;
}

}  // namespace

// The array positions must follow the values of ProfileKind, because GetTemplate uses the enum
// value as the index.
CMainFrame::CMainFrame() {
    m_templates[0] = MakeTemplate(RUNTIME_CLASS(CPrinterWizDoc), RUNTIME_CLASS(CPrinterWizView));
    m_templates[1] = MakeTemplate(RUNTIME_CLASS(CMonitorWizDoc), RUNTIME_CLASS(CMonitorWizView));
    m_templates[2] = MakeTemplate(RUNTIME_CLASS(CScannerWizDoc), RUNTIME_CLASS(CScannerWizView));
    m_templates[3] = MakeTemplate(RUNTIME_CLASS(CCmykInputWizDoc), RUNTIME_CLASS(CCmykInputWizView));
    MapCommand(ID_FILE_NEW, CN_COMMAND, [this] { OnFileNew(); });
    MapUpdateCommandUI(ID_FILE_NEW, [this](CCmdUI* ui) {
        // m_current starts as None, for which GetTemplate returns null, so File New stays disabled
        // until a kind has been chosen.
        ui->Enable(!IsWizardRunning() && !MDIGetActive() && GetTemplate(m_current));
    });
    MapCommand(ID_FILE_OPEN, CN_COMMAND, [] {});
    MapUpdateCommandUI(ID_FILE_OPEN, [](CCmdUI* ui) { ui->Enable(FALSE); });
    MapCommand(ID_HUEL7_CMYK_INPUT, CN_COMMAND, [this] { OnCmykInput(); });
    MapCommand(ID_HUEL7_SETTINGS, CN_COMMAND, [this] { OnSettings(); });
    MapUpdateCommandUI(ID_HUEL7_CMYK_INPUT, [this](CCmdUI* ui) { ui->Enable(!IsWizardRunning()); });
    MapCommand(ID_HUEL7_MEASURE_COLOR, CN_COMMAND, [this] { OnMeasureColor(); });
}

CMainFrame::~CMainFrame() = default;

// ProfileKind::None is -1 and falls outside the range, so callers can treat null as "no kind"
// without a test of their own.
CMultiDocTemplate* CMainFrame::GetTemplate(ProfileKind kind) const {
    const int index = int(kind);
    return index >= 0 && index < 4 ? m_templates[index].get() : nullptr;
}

// Before the MDI area exists the answer is FALSE. Any child window in the area counts, whichever
// template made it.
BOOL CMainFrame::IsWizardRunning() const {
    QMdiArea* area = GetMdiArea();
    return area && !area->subWindowList().isEmpty();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = kWindowClass;
    return CMDITwainFrame::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDITwainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    CSplashWnd::ShowSplash(this);
    // The area comes from the base class's OnCreate, so this must follow that call. Returning -1
    // makes window creation fail.
    QMdiArea* area = GetMdiArea();
    if (!area) return -1;
    m_startWnd = std::make_unique<CStartWnd>(this);
    if (!m_startWnd->SubclassWindow(area)) return -1;
    area->setBackground(QBrush(QColor(64, 160, 128)));
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, int(std::size(kIndicators)))) return -1;
    // Showing the splash runs the queued messages, the frame's first status text among them, before
    // there is a status bar to show it.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // SendMessage is handled before it returns, unlike the posted status text above, and it needs
    // the subclassing done earlier: without it the start window has no handle to receive the
    // message.
    m_startWnd->SendMessage(WM_START_CREATE_CONTROLS);
    return 0;
}

// With a window of 800 x 600, a client of 780 x 540 and a need of 900 x 500, the width becomes 800
// + 900 - 780 + 4 = 924 and the height stays 600.
CSize CMainFrame::GrownSize(CSize window, CSize client, CSize needed) {
    if (client.cx >= needed.cx && client.cy >= needed.cy) return window;
    // Only a side that is short grows: the frame never shrinks below what it shows.
    auto side = [](int window, int client, int needed) { return client < needed ? window + needed - client + 4 : window; };
    return CSize(side(window.cx, client.cx, needed.cx), side(window.cy, client.cy, needed.cy));
}

void CMainFrame::RecalcLayout(BOOL bNotify) {
    if (AfxGetProfilerContext().noProfile) {
        // The frame's own title too, so that the next title update keeps it.
        const CString title = LoadResString(IDS_HUEL7_NO_PROFILE_TITLE);
        SetTitle(title.c_str());
        SetWindowText(title.c_str());
    }
    CMDITwainFrame::RecalcLayout(bNotify);
    // The start window does not exist until OnCreate makes it and has no handle until it is
    // subclassed, so earlier layout passes must skip the fit.
    if (m_startWnd && m_startWnd->GetSafeHwnd()) FitToContent();
}

void CMainFrame::FitToContent() {
    CRect needed;
    m_startWnd->GetContentRect(&needed);
    CRect client, window;
    m_startWnd->GetWindowRect(&client);
    GetWindowRect(&window);
    const CSize grown = GrownSize(window.Size(), client.Size(), needed.Size());
    // Content is centred only in a pass that finds the client large enough. The extra 4 pixels
    // leave the enlarged client above the need, so growing does not repeat itself.
    if (grown != window.Size()) {
        MoveWindow(window.left, window.top, grown.cx, grown.cy, TRUE);
        return;
    }
    m_startWnd->CenterContent();
}

ProfileKind CMainFrame::KindOfFile(const char* path) {
    const CString extension = FileExtension(path ? path : "");
    static const struct {
        const char* extension;
        ProfileKind kind;
    } kinds[] = {{".PrtProf", ProfileKind::Printer}, {".ScnProf", ProfileKind::Scanner}, {".MonProf", ProfileKind::Monitor}};
    // The whole extension must match, so ".prtprof" is a printer file while ".icc" or no extension
    // ends as None.
    for (const auto& k : kinds)
        if (strcasecmp(extension.c_str(), k.extension) == 0) return k.kind;
    return ProfileKind::None;
}

CDocument* CMainFrame::OpenFileByExtension(const char* path) {
    CMultiDocTemplate* wizard = GetTemplate(KindOfFile(path));
    if (!wizard || IsWizardRunning()) return nullptr;
    return wizard->OpenDocumentFile(path, TRUE);
}

void CMainFrame::OnFileNew() {
    // A null path asks the template for a new, empty document instead of loading one. With no kind
    // chosen the template is null and the command does nothing.
    CMultiDocTemplate* wizard = GetTemplate(m_current);
    if (!wizard || IsWizardRunning()) return;
    wizard->OpenDocumentFile(nullptr, TRUE);
    RecalcLayout(TRUE);
}

void CMainFrame::OnMeasureColor() {
    if (CProfilerSettings* settings = AfxGetProfilerContext().settings) RunMeasureColorDlg(*settings, this);
}

void CMainFrame::OnCmykInput() {
    CMultiDocTemplate* wizard = GetTemplate(ProfileKind::CmykInput);
    if (!wizard || IsWizardRunning()) return;
    wizard->OpenDocumentFile(nullptr, TRUE);
    RecalcLayout(TRUE);
}

void CMainFrame::OnSettings() {
    if (CProfilerSettings* settings = AfxGetProfilerContext().settings) RunSettingsSheet(*settings, this);
}
