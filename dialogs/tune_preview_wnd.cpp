// The tune preview window.
#include "dialogs/tune_preview_wnd.h"

#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/rgb_profile.h"
#include "dialogs/color_values_dlg.h"
#include "dialogs/preview_chain.h"
#include "dialogs/row_transform.h"
#include "dialogs/tune_preview_dlg.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_service.h"
#include "platform/ui/menu.h"
#include "resources/qvui7/tune_previews_ids.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr DWORD kPreviewStyle = 0x80CC0000;  // popup, caption, system menu, sizing frame
constexpr DWORD kPreviewExStyle = 1;

bool FileExists(const CString& path) {
    return !path.IsEmpty() && QFileInfo::exists(QString::fromUtf8(path.c_str()));
}

// At most max bytes of text, cut before a character rather than inside one.
CString Cut(const CString& text, int max) {
    std::string s = text.c_str();
    // Lengths are in bytes of UTF-8. The byte at end is the first one dropped; while it is a
    // continuation byte, the cut moves back. For "aé" (61 C3 A9) and max 2, A9 moves the cut to
    // C3, and only "a" is kept.
    if (int(s.size()) <= max) return text;
    size_t end = size_t(max);
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return CString(s.substr(0, end).c_str());
}

// A decimal number and the comma after it; false without either.
bool ReadField(const char*& p, int* value) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // The position moves on only after a full match, and any nonzero number becomes 1.
    if (end == p || *end != ',') return false;
    *value = v != 0 ? 1 : 0;
    p = end + 1;
    return true;
}

}  // namespace

// Construction only stores the settings. CreatePreview makes the window and announces it to the
// owner, and Update builds the transform and starts the conversion. As m_needsUpdate starts at 1,
// the first Update converts an unadapted preview too.
CTunePreviewWnd::CTunePreviewWnd(CPreviewChain* chain, UINT notifyMessage, int adapted)
    : CProgressDibWnd(chain ? chain->GetImagePath().c_str() : nullptr, TRUE) {
    Init(chain, notifyMessage);
    m_adapted = adapted ? 1 : 0;
}

CTunePreviewWnd::CTunePreviewWnd(CPreviewChain* chain, UINT notifyMessage, const char* iniLine)
    : CProgressDibWnd(chain ? chain->GetImagePath().c_str() : nullptr, TRUE) {
    Init(chain, notifyMessage);
    // A line that does not parse changes nothing, so the defaults stay: unadapted, managed, no
    // proof, no caption.
    ParseIniLine(iniLine, &m_adapted, &m_managed, &m_proof, &m_caption);
}

CTunePreviewWnd::~CTunePreviewWnd() {
    // The worker reads through the adapter, and the adapter was built on the transform, so they
    // are taken down in that order.
    StopConversion();
    m_adapter.reset();
    m_transform.reset();
}

void CTunePreviewWnd::Init(CPreviewChain* chain, UINT notifyMessage) {
    m_chain = chain;
    m_notifyMessage = notifyMessage;
    // Both flags start equal but have different lives: m_noManagement is set again by each Update
    // of a managed preview, while m_neverLink stays fixed and bars the link for good.
    m_noManagement = chain ? chain->GetNotRgb() : 0;
    m_neverLink = chain ? chain->GetNotRgb() : 0;
    // One message number serves both directions: the settings dialog sends it to this window, and
    // this window sends it to its owner with its own codes.
    MapMessage(notifyMessage, [this](WPARAM code, LPARAM dlg) { return OnSettingsNotify(code, dlg); });
}

bool CTunePreviewWnd::ParseIniLine(const char* line, int* adapted, int* managed, int* proof, CString* caption) {
    if (!line) return false;
    const char* p = line;
    // Parsed into locals first, so the outputs stay untouched on failure. "1,1,0,Warm, soft" gives
    // adapted 1, managed 1, proof 0 and the caption "Warm, soft", its comma kept.
    int a = 0, m = 0, f = 0;
    if (!ReadField(p, &a) || !ReadField(p, &m) || !ReadField(p, &f)) return false;
    // The caption is the rest of the line, blanks and all.
    std::string rest = p;
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    *adapted = a;
    *managed = m;
    *proof = f;
    *caption = Cut(CString(rest.c_str()), kCaptionMax);
    return true;
}

CString CTunePreviewWnd::FormatIniLine() const {
    char flags[48];
    // Three ints of up to 11 characters, three commas and the terminator need 37 bytes at most.
    std::snprintf(flags, sizeof flags, "%d,%d,%d,", m_adapted, m_managed, m_proof);
    return CString(flags) + Cut(m_caption, kCaptionMax);
}

BOOL CTunePreviewWnd::CreatePreview(CWnd* owner) {
    if (Create(kPreviewExStyle, m_caption.c_str(), kPreviewStyle, owner)) return TRUE;
    // Also when no window was made; a window made and refused has asked already.
    PostNcDestroy();
    return FALSE;
}

int CTunePreviewWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CProgressDibWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The caption must be settled before NotifyOwner(0), because the list reads it while handling
    // that message.
    if (!m_caption.IsEmpty())
        SetCaption(m_caption.c_str());
    else
        GetWindowText(m_caption);
    // The widget is the connection's context, so the connection ends with it and the lambda does
    // not outlive the window.
    if (QWidget* w = GetSafeHwnd())
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, w,
                         [this](Qt::ApplicationState state) { m_appActive = state == Qt::ApplicationActive; });
    NotifyOwner(0);
    // A stored line can ask for a proof whose profile files are gone; -1 then refuses the window.
    // An unmanaged preview ignores its proof flag, so it is not tested.
    if (!m_noManagement && m_managed && m_proof && !FilesExist()) return -1;
    return 0;
}

void CTunePreviewWnd::AddWindowMenuItems(CMenu& menu) {
    CMenu items;
    if (!items.LoadMenu(CResId(int(IDR_TUNE_PREVIEW_MENU)))) return;
    CMenu* first = items.GetSubMenu(0);
    if (!first) return;
    for (int i = 0; i < int(first->GetMenuItemCount()); ++i) {
        const UINT id = first->GetMenuItemID(i);
        // An id of 0 marks a separator and UINT(-1) a submenu; submenus are left out.
        if (id == 0) {
            menu.AppendMenu(MF_SEPARATOR);
        } else if (id != UINT(-1)) {
            CString text;
            first->GetMenuString(UINT(i), text, MF_BYPOSITION);
            menu.AppendMenu(MF_STRING, id, text.c_str());
        }
    }
    menu.AppendMenu(MF_SEPARATOR);
}

LRESULT CTunePreviewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The settings item comes before the frame's commands, which it would be masked into.
    if (message == WM_SYSCOMMAND && UINT(wParam) == ID_TUNE_PREVIEW_SETTINGS) {
        OpenSettings(this);
        return 0;
    }
    return CProgressDibWnd::WindowProc(message, wParam, lParam);
}

void CTunePreviewWnd::NotifyOwner(int code) {
    if (CWnd* owner = GetOwner()) owner->SendMessage(m_notifyMessage, WPARAM(code), LPARAM(this));
}

// Both the mouse and the cursor handler ask this, so the pick cursor shows just when colour values
// are being fed.
bool CTunePreviewWnd::PicksColors() const { return m_appActive && m_chain && m_chain->GetColorValues(); }

void CTunePreviewWnd::OnMouseMove(UINT nFlags, CPoint point) {
    CProgressDibWnd::OnMouseMove(nFlags, point);
    if (!PicksColors()) return;
    BYTE pixel[3] = {};
    const BOOL inside = GetPixelAt(point.x, point.y, pixel);
    // The chain is shared by the previews, so this one's choice is set again on each move before
    // the values are shown. A null pixel tells the window that the point lies outside the image.
    m_chain->SelectTransforms(m_adapted);
    m_chain->GetColorValues()->ShowValues(inside ? pixel : nullptr, 3);
}

BOOL CTunePreviewWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT && PicksColors())
        if (HCURSOR pick = AfxLoadResCursor(CResId(int(IDCUR_TUNE_PICK)))) {
            ::SetCursor(pick);
            return TRUE;
        }
    return CProgressDibWnd::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CTunePreviewWnd::FilesExist() const {
    if (!m_chain) return FALSE;
    // A profile that is not there counts as a missing file.
    const CRgbProfile* monitor = CPreviewChain::GetMonitorProfile();
    const CProfileBase* printer = CPreviewChain::GetPrinterProfile();
    return FileExists(m_chain->GetEditedProfile().GetPath()) && monitor && FileExists(monitor->GetPath()) && printer &&
           FileExists(printer->GetPath());
}

void CTunePreviewWnd::SetCaption(const char* text) {
    if (!text || !*text) return;
    m_caption = text;
    // The mark goes into the title only. m_caption stays plain, so the list and the stored line
    // never carry it, and repeated calls do not pile it up.
    CString title = m_caption;
    if (m_managed && m_noManagement) title += " - " + LoadResString(IDS_TUNE_NO_MANAGEMENT);
    SetWindowText(title.c_str());
}

void CTunePreviewWnd::Update() {
    if (!m_chain) return;
    if (m_adapted) m_needsUpdate = 1;
    if (!m_needsUpdate) return;
    CWaitCursor wait;
    // The worker reads the transform until it has ended: finish or stop it before the transform goes.
    OnConversionDone();
    m_adapter.reset();
    m_transform.reset();
    const CProfileBase* proof = m_managed && m_proof ? CPreviewChain::GetPrinterProfile() : nullptr;
    // Gives 0 only for a managed preview whose chain allows a link; turning management off or a
    // chain that is not RGB gives 1.
    const int noLink = m_neverLink || !m_managed ? 1 : 0;
    CImageProfile& profile = m_adapted ? m_chain->GetEditedProfile() : m_chain->GetStartProfile();
    m_transform = std::make_unique<CColorTransform>(&profile, CPreviewChain::GetMonitorProfile(), proof, noLink);
    // Builds the display link here, on the window thread.
    m_adapter = std::make_unique<CLinkRowTransform>(m_transform.get());
    if (m_managed) {
        // Asked after the adapter is made, because that step builds the link. SetCaption then
        // writes the title again, with or without the mark.
        m_noManagement = m_transform->HasDisplayLink() ? 0 : 1;
        SetCaption(m_caption.c_str());
    }
    StartConversion(m_adapter.get());
    m_needsUpdate = 0;
}

void CTunePreviewWnd::OpenSettings(CWnd* parent) {
    // A preview has at most one settings dialog; a second request raises the open one.
    if (m_settings) {
        m_settings->BringWindowToTop();
        return;
    }
    auto* dlg = new CTunePreviewDlg(m_notifyMessage, this);
    dlg->m_caption = m_caption;
    dlg->m_adapted = m_adapted;
    dlg->m_managed = m_managed;
    dlg->m_proof = m_proof;
    // A dialog that cannot be made has deleted itself.
    if (dlg->Create(parent)) m_settings = dlg;
}

LRESULT CTunePreviewWnd::OnSettingsNotify(WPARAM code, LPARAM lParam) {
    auto* dlg = reinterpret_cast<CTunePreviewDlg*>(lParam);
    // Only the dialog now on record is heard.
    if (!dlg || dlg != m_settings) return 0;
    if (code == 0) {
        SetCaption(dlg->m_caption.c_str());
        if ((dlg->m_adapted != 0) != (m_adapted != 0)) {
            m_adapted = dlg->m_adapted ? 1 : 0;
            m_needsUpdate = 1;
        }
        if ((dlg->m_managed != 0) != (m_managed != 0)) {
            m_managed = dlg->m_managed ? 1 : 0;
            m_needsUpdate = 1;
        }
        if ((dlg->m_proof != 0) != (m_proof != 0)) {
            // m_managed already holds the new choice here. Switching management off while proof is
            // ticked is therefore accepted without the files; with management on and a file
            // missing, the old proof flag stays and the other changes still apply.
            if (!m_managed || !dlg->m_proof || FilesExist()) {
                m_proof = dlg->m_proof ? 1 : 0;
                m_needsUpdate = 1;
            } else {
                AfxMessageBox(IDS_TUNE_PROOF_FILES, MB_OK | MB_ICONEXCLAMATION);
            }
        }
        // Sent even if only the caption changed, since the list shows it. Update then returns at
        // once for an unadapted preview whose flags stayed the same.
        NotifyOwner(2);
        Update();
    }
    // The dialog destroys itself after either code, so the pointer is dropped now and the next
    // request makes a new one.
    if (code == 0 || code == 1) m_settings = nullptr;
    return 0;
}

void CTunePreviewWnd::OnDestroy() {
    // The settings dialog is a window of this one: it goes first (and tells this window so).
    if (m_settings) m_settings->DestroyWindow();
    m_settings = nullptr;
    // The owner drops its pointer while this object is still whole; the worker is stopped before
    // the base class handles the destruction.
    NotifyOwner(1);
    StopConversion();
    CProgressDibWnd::OnDestroy();
}

void CTunePreviewWnd::PostNcDestroy() {
    m_deleteLater.Schedule(this);
}
