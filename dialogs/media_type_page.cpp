/*
 * Edits a print environment's name, description, medium and mirroring. OnInitDialog copies the
 * values from the environment and the device handle into members, and OnOK writes those members
 * back. The media list comes from the media store, which must be initialized from the
 * environment's settings before FillMediaList reads it.
 */
#include "dialogs/media_type_page.h"

#include "dialogs/media_choice_dlg.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/media/media_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/print_env_pages_ids.h"

CMediaTypePage::CMediaTypePage(CPrintDeviceHandle& handle) : CPropertyPage(IDD_MEDIA_TYPE), m_handle(handle) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    MapCommand(IDC_MEDIA_CHOOSE, BN_CLICKED, [this] { OnChooseMedia(); });
}

// Null when the device's environment is of another type, so callers test the result.
CPrintEnv* CMediaTypePage::Env() const { return dynamic_cast<CPrintEnv*>(m_handle.GetDevice()->GetEnvironment()); }

BOOL CMediaTypePage::OnInitDialog() {
    CPrintEnv* env = Env();
    if (env) {
        m_name = env->GetString(PrEnv_FriendlyName);
        m_description = env->GetDescription();
        m_mediaType = env->GetString(PrEnv_MediaType);
        // The media records are those of the settings the environment lives in.
        CString medium = m_mediaType;
        InitializeDescRecord(env->GetSettings(), medium, nullptr);
    }
    // Kept so that OnOK can tell a renamed environment from an unchanged one.
    m_nameAtOpening = m_name;
    m_mirror = m_handle.GetMirror();
    FillMediaList();
    CPropertyPage::OnInitDialog();
    return TRUE;
}

void CMediaTypePage::FillMediaList() {
    std::vector<CString> names;
    DescRecordGetMediaList(names);
    if (CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_MEDIA_LIST)) {
        combo->ResetContent();
        for (const CString& name : names) combo->AddString(name.c_str());
    }
    // ResetContent also empties the combo's choice, and this load puts m_mediaType back.
    UpdateData(FALSE);
}

void CMediaTypePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ENV_NAME, m_name);
    DDX_Text(pDX, IDC_ENV_DESCRIPTION, m_description);
    DDX_CBString(pDX, IDC_MEDIA_LIST, m_mediaType);
    DDX_Check(pDX, IDC_MEDIA_MIRROR, m_mirror);
}

void CMediaTypePage::OnChooseMedia() {
    // Saves the typed fields first, because FillMediaList reloads the controls from the members
    // and would discard them.
    if (!UpdateData(TRUE)) return;
    // The list is refilled after OK because the dialog may have added a record.
    if (DescRecordDlgMediaList(GetParent(), m_mediaType)) FillMediaList();
}

void CMediaTypePage::OnOK() {
    CPrintEnv* env = Env();
    // Without a print environment nothing is written, the mirror setting included.
    if (!env) return;
    env->PutString(PrEnv_FriendlyName, m_name.c_str());
    env->PutDescription(m_description.c_str());
    env->PutString(PrEnv_MediaType, m_mediaType.c_str());
    m_handle.SetMirror(m_mirror, 1);
    // The environment's entry follows an edited name.
    auto* usm = dynamic_cast<CPrintUSM*>(env->GetSettings());
    // The entry is found under the environment's own name and then takes the edited one; an
    // unchanged name leaves it alone.
    if (usm && m_name != m_nameAtOpening) usm->ChangePrintEnv(env->GetName().c_str(), m_name.c_str());
    CPropertyPage::OnOK();
}
