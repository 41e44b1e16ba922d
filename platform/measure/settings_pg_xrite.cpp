/*
 * Ties the page's combo boxes to the instrument id and the port settings by position: entry i of a
 * list stands for element i of a value table. OnInitDialog fills the lists and remembers the port
 * as it was, DoDataExchange moves values between controls and members, and OnKillActive checks a
 * changed serial port before the page may be left. The serial controls are enabled only while the
 * simulated box is not checked.
 */
#include "platform/measure/settings_pg_xrite.h"

#include "platform/base/res_chain.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/common/measure_ids.h"

#include <initializer_list>
#include <iterator>

namespace {

// Parallel to kNames: id 2000 at index 1 is shown as "X-Rite Colortron". Reordering one table
// without the other would store the wrong id.
constexpr int kIds[] = {1001, 2000, 92};
constexpr const char* kNames[] = {"Gretag Spectrolino", "X-Rite Colortron", "DTP instrument"};
// This table and the three below must keep the order of the texts OnInitDialog puts in the lists.
constexpr DWORD kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr char kParities[] = {'N', 'E', 'O'};
constexpr int kDataBits[] = {5, 6, 7, 8};
constexpr int kStopBits[] = {1, 2};

template <class T, size_t N> int IndexOf(const T (&values)[N], T value) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == value) return int(i);
    return -1;
}

// A list of values by index; saving leaves the value as it was when nothing is chosen.
template <class T, size_t N> void DDX_Choice(CDataExchange* pDX, int id, const T (&values)[N], T& value) {
    // A value outside the table gives -1, no selection. With m_id 5 the index stays -1 unless the
    // operator chooses, and the range test below then leaves the 5 in place.
    int index = IndexOf(values, value);
    DDX_CBIndex(pDX, id, index);
    if (pDX->m_bSaveAndValidate && index >= 0 && index < int(N)) value = values[index];
}

void Fill(CWnd* page, int id, std::initializer_list<const char*> texts) {
    auto* combo = page->GetDlgItemAs<CComboBox>(id);
    if (!combo) return;
    combo->ResetContent();
    for (const char* text : texts) combo->AddString(text);
}

}  // namespace

CSettingsPgXrite::CSettingsPgXrite(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {
    MapCommand(IDC_XRITE_SIMULATED, BN_CLICKED, [this] { EnableSerialControls(); });
}

// The pointer refers to the static table, so the caller must not free it; count must not be null.
const int* CSettingsPgXrite::ListedIds(int* count) {
    *count = int(std::size(kIds));
    return kIds;
}

BOOL CSettingsPgXrite::OnInitDialog() {
    Fill(this, IDC_XRITE_INSTRUMENT, {kNames[0], kNames[1], kNames[2]});
    Fill(this, IDC_XRITE_BAUD, {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    Fill(this, IDC_XRITE_PARITY, {"None", "Even", "Odd"});
    Fill(this, IDC_XRITE_DATA, {"5", "6", "7", "8"});
    Fill(this, IDC_XRITE_STOP, {"1", "2"});
    // Taken before the base class call, so the copy holds the port as stored, not as the controls
    // return it.
    m_shownParms = m_parms;
    const BOOL result = CPropertyPage::OnInitDialog();
    EnableSerialControls();
    return result;
}

void CSettingsPgXrite::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Choice(pDX, IDC_XRITE_INSTRUMENT, kIds, m_id);
    int simulated = m_parms.simulated ? 1 : 0;
    DDX_Check(pDX, IDC_XRITE_SIMULATED, simulated);
    m_parms.simulated = simulated != 0;
    CString device = m_parms.device;
    DDX_Text(pDX, IDC_XRITE_DEVICE, device);
    device.Trim();
    m_parms.device = device;
    DDX_Choice(pDX, IDC_XRITE_BAUD, kBauds, m_parms.baud);
    DDX_Choice(pDX, IDC_XRITE_PARITY, kParities, m_parms.parity);
    DDX_Choice(pDX, IDC_XRITE_DATA, kDataBits, m_parms.dataBits);
    DDX_Choice(pDX, IDC_XRITE_STOP, kStopBits, m_parms.stopBits);
    DDX_Check(pDX, IDC_XRITE_NOBEEP, m_noBeep);
}

// A serial device the operator gives must be a path the port text can name.
BOOL CSettingsPgXrite::OnKillActive() {
    if (!CPropertyPage::OnKillActive()) return FALSE;
    // A simulated instrument has no device path to check.
    if (m_parms.simulated) return TRUE;
    // The last condition matters when the page opened as simulated: switching to serial is checked
    // even if no other field changed.
    const ComParms& shown = m_shownParms;
    if (m_parms.device == shown.device && m_parms.baud == shown.baud && m_parms.parity == shown.parity &&
        m_parms.dataBits == shown.dataBits && m_parms.stopBits == shown.stopBits && !shown.simulated)
        return TRUE;
    // The check is a round trip: the settings are printed as port text and parsed again. The
    // parsed copy is then dropped; only success counts.
    ComParms check;
    if (ScanComDef(PrintComDef(m_parms).c_str(), &check)) return TRUE;
    CString message;
    message.Format(LoadResString(IDS_MEASURE_BAD_PORT).c_str(), m_parms.device.c_str());
    MessageBox(message, nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* device = GetDlgItem(IDC_XRITE_DEVICE)) device->SetFocus();
    return FALSE;
}

void CSettingsPgXrite::EnableSerialControls() {
    auto* check = GetDlgItemAs<CButton>(IDC_XRITE_SIMULATED);
    // Without the check box the port counts as serial and its controls stay enabled.
    const BOOL serial = !(check && check->GetCheck());
    for (int id : {IDC_XRITE_DEVICE, IDC_XRITE_BAUD, IDC_XRITE_PARITY, IDC_XRITE_DATA, IDC_XRITE_STOP})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(serial);
}
