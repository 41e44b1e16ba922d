/*
 * Fills a combo box from a folder and turns the chosen entry back into a path. The setters store
 * their values and refill only if the window exists, so they may be called before it is created.
 * Fill wires the widget to the buddy, and a pick by the user then runs UpdateBuddy, which passes
 * on GetSelectedPath.
 */
#include "platform/ui/file_combo_box.h"

#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/ui/file_info_text.h"
#include "platform/ui/qt_text.h"

#include <QComboBox>

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The extension a mask of the form "*.ext" gives its files, else "".
std::string MaskExtension(const CString& mask) {
    const std::string m(mask.c_str());
    if (m.size() < 2 || m[0] != '*' || m[1] != '.') return {};
    // The search starts after the leading star, so "*.icm" gives ".icm" while "*.ic?" gives
    // nothing.
    if (m.find_first_of("*?[", 1) != std::string::npos) return {};
    return m.substr(1);
}

// Cuts at the last dot only: "a.tar.gz" becomes "a.tar", and ".profile" stays whole.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

// The connected lambda holds this, so it must not outlive the object.
CFileComboBox::~CFileComboBox() { QObject::disconnect(m_connection); }

void CFileComboBox::SetFileMask(const char* folder, const char* mask, DWORD flags) {
    m_folder = folder ? folder : "";
    m_mask = mask ? mask : "";
    m_flags = flags;
    if (IsWindow()) Fill();
}

void CFileComboBox::SetFileMask(const char* maskPath, DWORD flags) {
    SetFileMask(SplitPathName(maskPath), SplitFileName(maskPath), flags);
}

void CFileComboBox::AddNoneEntry(UINT stringId) {
    m_noneString = stringId;
    if (IsWindow()) Fill();
}

void CFileComboBox::SetBuddy(CFileInfoText* buddy) {
    m_buddy = buddy;
    Hook();
}

// Connects once per widget. m_hooked turns null when its widget is destroyed, so a recreated one
// is wired afresh. The activated signal comes from user picks, not from setCurrentIndex, so a
// refill does not update the buddy.
void CFileComboBox::Hook() {
    QWidget* widget = GetSafeHwnd();
    if (!widget || widget == m_hooked) return;
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (!combo) return;
    QObject::disconnect(m_connection);
    m_connection = QObject::connect(combo, &QComboBox::activated, combo, [this] { UpdateBuddy(); });
    m_hooked = widget;
}

int CFileComboBox::Fill() {
    auto* combo = qobject_cast<QComboBox*>(GetSafeHwnd());
    if (!combo) return 0;
    Hook();
    const QString chosen = combo->currentIndex() >= 0 ? combo->currentText() : QString();
    const QString typed = combo->isEditable() ? combo->currentText() : QString();

    std::vector<std::string> names;
    std::error_code error;
    const int matchFlags = (m_flags & FCB_NOCASE) ? FNM_CASEFOLD : 0;
    if (!m_folder.IsEmpty()) {
        // A folder that cannot be read gives no names; an error partway ends the listing and keeps
        // those already found.
        for (std::filesystem::directory_iterator it(m_folder.c_str(), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code statError;
            if ((m_flags & FCB_FILESONLY) && !it->is_regular_file(statError)) continue;
            const std::string name = it->path().filename().string();
            // The mask is tested against the full name, before any extension is removed.
            if (!m_mask.IsEmpty() && fnmatch(m_mask.c_str(), name.c_str(), matchFlags) != 0) continue;
            names.push_back(m_showExtension ? name : WithoutExtension(name));
        }
    }
    if (m_flags & FCB_SORTED)
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
        });

    const QSignalBlocker quiet(combo);
    ResetContent();
    if (m_noneString) combo->addItem(ToQString(LoadResString(m_noneString)));
    for (const std::string& name : names) combo->addItem(QString::fromStdString(name));

    // MatchFixedString ignores case, so the choice survives a change of case in the file name.
    int select = chosen.isEmpty() ? -1 : combo->findText(chosen, Qt::MatchFixedString);
    // Text typed into an editable box prevents the first entry from replacing it.
    if (select < 0 && m_selectFirst && combo->count() > 0 && typed.isEmpty()) select = 0;
    combo->setCurrentIndex(select);
    if (select < 0 && combo->isEditable()) combo->setEditText(typed);
    // The none entry is not counted.
    return int(names.size());
}

void CFileComboBox::UpdateBuddy() {
    if (m_buddy) m_buddy->SetFile(GetSelectedPath());
}

CString CFileComboBox::BuildPathName(const char* name) const {
    std::string file(name ? name : "");
    // With the mask "*.icm" the entry "Glossy" becomes "Glossy.icm"; a mask such as "*" has no
    // extension to add.
    if (!m_showExtension) file += MaskExtension(m_mask);
    return BuildFileName(m_folder, file.c_str());
}

CString CFileComboBox::GetSelectedPath() const {
    const int index = GetCurSel();
    if (index < 0 || IsNoneEntry(index)) return CString();
    CString text;
    GetLBText(index, text);
    return BuildPathName(text);
}
