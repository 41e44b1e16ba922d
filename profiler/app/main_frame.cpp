#include "profiler/app/main_frame.h"

#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/document.h"
#include "platform/ui/splash_wnd.h"
#include "profiler/app/cmyk_input_pr_sh.h"
#include "profiler/app/measure_color_dlg.h"
#include "profiler/app/monitor_pr_sh.h"
#include "profiler/app/printer_pr_sh.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/scanner_pr_sh.h"
#include "profiler/app/start_wnd.h"
#include "profiler/engine/prof_docs.h"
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
    const size_t dot = name.str().rfind('.');
    return dot == std::string::npos ? CString() : CString(name.str().substr(dot).c_str());
}

template <class Doc, class Sheet> INT_PTR RunSheet(CWnd* parent, const char* path) {
    Doc document;
    Sheet sheet(&document, parent, path);
    return sheet.DoModal();
}

}  // namespace

CMainFrame::CMainFrame() {
    MapCommand(ID_FILE_NEW, CN_COMMAND, [this] { OnFileNew(); });
    MapUpdateCommandUI(ID_FILE_NEW, [this](CCmdUI* ui) {
        ui->Enable(!m_wizardRunning && !MDIGetActive() && m_current != ProfileKind::None);
    });
    MapCommand(ID_FILE_OPEN, CN_COMMAND, [] {});
    MapUpdateCommandUI(ID_FILE_OPEN, [](CCmdUI* ui) { ui->Enable(FALSE); });
    MapCommand(ID_HUEL7_CMYK_INPUT, CN_COMMAND, [this] { OnCmykInput(); });
    MapUpdateCommandUI(ID_HUEL7_CMYK_INPUT, [this](CCmdUI* ui) { ui->Enable(!m_wizardRunning); });
    MapCommand(ID_HUEL7_MEASURE_COLOR, CN_COMMAND, [this] { OnMeasureColor(); });
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = kWindowClass;
    return CMDITwainFrame::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDITwainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    CSplashWnd::ShowSplash(this);
    QMdiArea* area = GetMdiArea();
    if (!area) return -1;
    m_startWnd = std::make_unique<CStartWnd>(this);
    if (!m_startWnd->SubclassWindow(area)) return -1;
    area->setBackground(QBrush(QColor(64, 160, 128)));
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, int(std::size(kIndicators)))) return -1;
    m_startWnd->SendMessage(WM_START_CREATE_CONTROLS);
    return 0;
}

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
    if (m_startWnd && m_startWnd->GetSafeHwnd()) FitToContent();
}

void CMainFrame::FitToContent() {
    CRect needed;
    m_startWnd->GetContentRect(&needed);
    CRect client, window;
    m_startWnd->GetWindowRect(&client);
    GetWindowRect(&window);
    const CSize grown = GrownSize(window.Size(), client.Size(), needed.Size());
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
    for (const auto& k : kinds)
        if (strcasecmp(extension.c_str(), k.extension) == 0) return k.kind;
    return ProfileKind::None;
}

CDocument* CMainFrame::OpenFileByExtension(const char* path) {
    const ProfileKind kind = KindOfFile(path);
    if (kind == ProfileKind::None) return nullptr;
    RunWizard(kind, path);
    m_openedFile = std::make_unique<CDocument>();
    m_openedFile->SetPathName(path, FALSE);
    return m_openedFile.get();
}

INT_PTR CMainFrame::RunWizard(ProfileKind kind, const char* path) {
    if (m_wizardRunning) return IDCANCEL;
    m_wizardRunning = TRUE;
    if (m_startWnd) m_startWnd->SendMessage(WM_START_HIDE_CONTROLS);
    INT_PTR result = IDCANCEL;
    switch (kind) {
    case ProfileKind::Printer: result = RunSheet<COutputProfDoc, CPrinterPrSh>(this, path); break;
    case ProfileKind::Monitor: result = RunSheet<CMonitorProfDoc, CMonitorPrSh>(this, path); break;
    case ProfileKind::Scanner: result = RunSheet<CScannerProfDoc, CScannerPrSh>(this, path); break;
    case ProfileKind::CmykInput: result = RunSheet<CCmykInputProfDoc, CCmykInputPrSh>(this, path); break;
    case ProfileKind::None: break;
    }
    m_wizardRunning = FALSE;
    if (m_startWnd) m_startWnd->SendMessage(WM_START_SHOW_CONTROLS);
    return result;
}

void CMainFrame::OnFileNew() {
    if (m_wizardRunning || m_current == ProfileKind::None) return;
    RunWizard(m_current, "");
    RecalcLayout(TRUE);
}

void CMainFrame::OnMeasureColor() {
    if (CProfilerSettings* settings = AfxGetProfilerContext().settings) RunMeasureColorDlg(*settings, this);
}

void CMainFrame::OnCmykInput() {
    RunWizard(ProfileKind::CmykInput, "");
    RecalcLayout(TRUE);
}
