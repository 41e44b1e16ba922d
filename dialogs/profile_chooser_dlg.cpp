// The input profile chooser.
#include "dialogs/profile_chooser_dlg.h"

#include "colormgmt/app_settings.h"
#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/rgb_profile.h"
#include "dialogs/error_reports.h"
#include "dialogs/palette_layout.h"
#include "dialogs/progress_dib_wnd.h"
#include "dialogs/row_transform.h"
#include "engine/abst_img.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/image/snapshot_dib.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/data_exchange.h"
#include "resources/common/window_styles.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "resources/qvui7/profile_chooser_ids.h"

#include <QFileInfo>
#include <QTimer>

namespace {

constexpr DWORD kListFlags = 161;  // sorted, files only, mask without regard to case
constexpr DWORD kPreviewStyle = 0x80CC0000;  // popup, caption, system menu, sizing frame
constexpr DWORD kPreviewExStyle = 1;
// How long the preview waits for the dialog's frame before it is arranged without it: 50 x 10 ms.
constexpr int kFrameWaits = 50;
constexpr int kFrameWaitMs = 10;

// Prepares an empty profile for the image's colour model and channel count, into which candidate
// files are then loaded. Without an image, or with another model, it stays as constructed.
std::unique_ptr<CImageProfile> TrialProfile(const CAbstImg* image) {
    auto profile = std::make_unique<CImageProfile>();
    if (!image) return profile;
    const int channels = image->GetChannelCount();
    switch (image->GetColorModel()) {
    case IMG_MODEL_RGB: profile->SetRgb(channels); break;
    case IMG_MODEL_CMYK: profile->SetCmyk(channels); break;
    case IMG_MODEL_LAB: profile->SetLab(channels); break;
    default: break;
    }
    return profile;
}

}  // namespace

// The trial profile is made from the parameter and not from m_image, so it does not depend on the
// order in which the members are declared.
CProfileChooserDlg::CProfileChooserDlg(CAbstImg* image, const char* previewFile, CWnd* parent)
    : CDialog(IDD_PROFILE_CHOOSER, parent), m_trial(TrialProfile(image)), m_image(image),
      m_previewFile(previewFile ? previewFile : "") {
    if (image) m_imageName = image->GetName().IsEmpty() ? SplitFileName(image->GetSourceName().c_str()) : image->GetName();
    // Other colour models have no default here: m_defaultName stays empty, which means no file.
    if (image && image->GetColorModel() == IMG_MODEL_RGB)
        m_defaultName = SplitFileName(GetAppSettings().GetInputRgbProfilePath().c_str());
    m_fileList.SetBuddy(&m_description);
    MapCommand(IDC_CHOOSER_LIST, CBN_SELCHANGE, [this] { RestartPreviewTimer(); });
    MapCommand(IDC_CHOOSER_EMBEDDED, BN_CLICKED, [this] { OnUseEmbedded(); });
}

// The conversion works with m_adapter, so it is stopped before the members go; the preview window
// is released while the adapter and transform still exist.
CProfileChooserDlg::~CProfileChooserDlg() {
    StopPreview();
    m_preview.reset();
}

// Sets both the listed folder and the chosen entry: for a file, its folder is listed and its name
// chosen. To take effect at opening it must be called before the dialog starts, since OnInitDialog
// shows m_chosenName.
void CProfileChooserDlg::SetProfilePath(const char* path) {
    const CString mask = LoadResString(IDS_PRINTER_PROFILE_MASK);
    const CString full(path ? path : "");
    // A folder (an image without a profile file yet) is listed with nothing chosen.
    if (!full.IsEmpty() && QFileInfo(QString::fromUtf8(full.c_str())).isDir()) {
        m_fileList.SetFileMask(full.c_str(), mask.c_str(), kListFlags);
        m_chosenName = CString();
        return;
    }
    m_fileList.SetFileMask(SplitPathName(full.c_str()).c_str(), mask.c_str(), kListFlags);
    m_chosenName = SplitFileName(full.c_str());
}

// Joins the name with the listed folder; an empty result means that no file is chosen.
CString CProfileChooserDlg::GetChosenPath() const {
    return m_chosenName.IsEmpty() ? CString() : m_fileList.BuildPathName(m_chosenName.c_str());
}

BOOL CProfileChooserDlg::OnInitDialog() {
    // A temporary file is no lasting choice, so the default takes its place. This and the next
    // step precede the base class call, whose exchange shows both values.
    if (CTempFileMgr::Instance().IsTempFileName(GetChosenPath().c_str())) m_chosenName = m_defaultName;
    // Without an embedded profile the check cannot be changed; left on, it would lock the list.
    if (!m_hasEmbedded) m_useEmbedded = 0;
    CDialog::OnInitDialog();
    CenterWindow();
    if (m_image && m_image->GetColorModel() == IMG_MODEL_RGB) CreatePreview();
    // The preview window carries the image's name in its caption; without a preview the dialog's
    // own title has to show it.
    if (m_preview) {
        RestartPreviewTimer();
    } else {
        CString title;
        GetWindowText(title);
        SetWindowText((title + " - " + m_imageName).c_str());
    }
    if (CWnd* check = GetDlgItem(IDC_CHOOSER_EMBEDDED)) check->EnableWindow(m_hasEmbedded != 0);
    // Sets the list's enabled state from the check box, which the first exchange has already set.
    OnUseEmbedded();
    return TRUE;
}

// m_preview is set only when there is a snapshot and the window was created. Otherwise it stays
// null, and the preview methods do nothing.
void CProfileChooserDlg::CreatePreview() {
    auto preview = std::make_unique<CProgressDibWnd>(m_previewFile.c_str(), TRUE);
    if (!preview->HasSnapshot()) return;
    // At the snapshot's size; beside the dialog once the dialog is shown and framed.
    if (!preview->Create(kPreviewExStyle, m_imageName.c_str(), kPreviewStyle, this)) return;
    m_preview = std::move(preview);
    // Runs once the event loop is reached again, after this initialisation. The dialog's window is
    // the timer's context, so the call is dropped if that window is gone by then.
    QTimer::singleShot(0, GetSafeHwnd(), [this] { ShowPreview(kFrameWaits); });
}

// Tries again while the dialog has no frame, with one wait less each time: from 50 down to 0 is
// about half a second, after which the window is placed anyway.
void CProfileChooserDlg::ShowPreview(int waitsLeft) {
    if (!m_preview || !m_preview->IsWindow()) return;
    // The arrangement needs the dialog's frame; the window manager adds it a little after the show.
    if (waitsLeft > 0 && !IsWindowFramed(*this)) {
        QTimer::singleShot(kFrameWaitMs, GetSafeHwnd(), [this, waitsLeft] { ShowPreview(waitsLeft - 1); });
        return;
    }
    CRect dialog;
    GetWindowRect(&dialog);
    PlacePaletteWindow(dialog, m_preview.get());
    // Shown without activation, so the keyboard stays with the dialog.
    m_preview->ShowWindow(SW_SHOWNOACTIVATE);
}

void CProfileChooserDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHOOSER_LIST, m_fileList);
    DDX_Control(pDX, IDC_CHOOSER_TEXT, m_description);
    DDX_Check(pDX, IDC_CHOOSER_EMBEDDED, m_useEmbedded);
    if (!pDX->m_bSaveAndValidate) {
        // Fill makes the rows that the next line selects from; the description and the dropped
        // width then follow the filled list.
        m_fileList.Fill();
        DDX_CBStringExact(pDX, IDC_CHOOSER_LIST, m_chosenName);
        m_fileList.UpdateBuddy();
        m_fileList.FitDroppedWidth();
        return;
    }
    DDX_CBStringExact(pDX, IDC_CHOOSER_LIST, m_chosenName);
    // The none entry stands for no file.
    m_chosenName = SplitFileName(m_fileList.GetSelectedPath().c_str());
    // The list is not used (and is disabled) while the embedded profile is: a stale entry there
    // must not block OK.
    if (m_useEmbedded || m_chosenName.IsEmpty()) return;
    // Loading the file is the test: OK goes through only if the trial profile accepts it for the
    // image's colour model.
    if (m_trial->LoadIccFile(GetChosenPath().c_str())) return;
    ReportColorMatchingError(m_trial->GetError(), m_chosenName.c_str());
    pDX->PrepareCtrl(IDC_CHOOSER_LIST);
    pDX->Fail();
}

void CProfileChooserDlg::OnUseEmbedded() {
    // Without the check box, m_useEmbedded keeps its value.
    if (GetDlgItem(IDC_CHOOSER_EMBEDDED)) m_useEmbedded = IsDlgButtonChecked(IDC_CHOOSER_EMBEDDED) ? 1 : 0;
    for (UINT id : {UINT(IDC_CHOOSER_LIST), UINT(IDC_CHOOSER_TEXT)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(!m_useEmbedded);
    RestartPreviewTimer();
}

// Each change starts the delay anew, so stepping quickly through the list leads to one conversion
// after the last step and not to one per entry.
void CProfileChooserDlg::RestartPreviewTimer() {
    if (!m_preview) return;
    KillTimer(kPreviewTimer);
    SetTimer(kPreviewTimer, kPreviewDelayMs);
}

void CProfileChooserDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPreviewTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The timer would repeat; stopping it here makes each restart give a single update.
    KillTimer(kPreviewTimer);
    UpdatePreview();
}

// Takes the source from the current selection and not from m_chosenName, which changes only with
// an exchange.
void CProfileChooserDlg::UpdatePreview() {
    if (!m_preview) return;
    CWaitCursor wait;
    CString path;
    if (m_useEmbedded && m_image) {
        path = m_image->GetEmbeddedProfileName();
    } else {
        path = m_fileList.GetSelectedPath();
    }
    m_trial->LoadIccFile(path.c_str());
    // The order matters: the running conversion uses the adapter and the adapter points to the
    // transform. So the conversion stops first, the adapter goes next, and the transform is
    // replaced last.
    StopPreview();
    m_adapter.reset();
    m_transform = std::make_unique<CColorTransform>(m_trial.get(), GetAppSettings().GetMonitorProfile(), nullptr, 0);
    m_adapter = std::make_unique<CLinkRowTransform>(m_transform.get());
    m_preview->StartConversion(m_adapter.get());
}

void CProfileChooserDlg::StopPreview() {
    if (m_preview) m_preview->StopConversion();
}

// Ends the conversion and closes the preview before the dialog's own window goes; the preview
// object itself lives on until the destructor.
void CProfileChooserDlg::OnDestroy() {
    StopPreview();
    if (m_preview) m_preview->DestroyWindow();
    CDialog::OnDestroy();
}
