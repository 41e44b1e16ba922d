/*
 * Keeps the texts in memory between an explicit Load and Save: Add changes only the vector, and
 * the settings see nothing until Save. A pick from the menu comes back as an index into that
 * vector, so it holds until the next Add or Load.
 */
#include "platform/ui/mru_list.h"

#include "platform/base/ini_file.h"
#include "platform/ui/menu.h"

#include <algorithm>
#include <string>

namespace {
// Commands start at 1 because TrackPopupMenu with TPM_RETURNCMD answers 0 when nothing was picked.
constexpr UINT kFirstCommand = 1;
}

CMruList::CMruList(CIniFile* settings, const _INIENTRY& entry, int size)
    : m_settings(settings), m_entry(entry), m_size(std::max(size, 1)) {}

CString CMruList::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_items[size_t(index)] : CString();
}

void CMruList::Load() {
    m_items.clear();
    if (!m_settings) return;
    for (int i = 0; i < m_size; ++i) {
        CString item = m_settings->GetIndexedEntry(m_entry, i);
        if (item.IsEmpty()) break;
        m_items.push_back(item);
    }
}

void CMruList::Add(const char* text) {
    if (!text || !*text) return;
    const CString item(text);
    // Erasing first keeps items unique: with size 3, adding C to A, B, C gives C, A, B, and adding
    // D then drops B.
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
    m_items.insert(m_items.begin(), item);
    if (int(m_items.size()) > m_size) m_items.resize(size_t(m_size));
}

void CMruList::Save() const {
    if (!m_settings) return;
    // GetItem gives "" past the last item, which overwrites old keys and ends the next Load there.
    for (int i = 0; i < m_size; ++i) m_settings->PutIndexedEntry(m_entry, i, GetItem(i).c_str());
}

CString CMruList::MenuText(const CString& item) {
    std::string text = item.c_str();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // A break at the very end adds no separator: "a\r\nb\r\n" becomes "a, b".
            if (i + 1 < text.size()) out += ", ";
        } else {
            out += text[i];
        }
    }
    return CString(out.c_str());
}

int CMruList::TrackList(int x, int y, CWnd* owner) const {
    if (m_items.empty()) return -1;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return -1;
    for (int i = 0; i < GetCount(); ++i) menu.AppendMenu(MF_STRING, kFirstCommand + UINT(i), MenuText(m_items[size_t(i)]).c_str());
    const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, x, y, owner);
    if (chosen < kFirstCommand || chosen >= kFirstCommand + UINT(GetCount())) return -1;
    return int(chosen - kFirstCommand);
}
