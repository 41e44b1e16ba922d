// CMruList: a short history of texts, newest first, kept in one settings entry of a settings file as
// indexed keys (key0, key1, ...). Items may hold line breaks: the settings store escapes them. The
// user picks an item from a pop-up menu (TrackList) that shows each item on one line.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/ini_entry.h"

#include <vector>

class CIniFile;
class CWnd;

class CMruList {
public:
    CMruList(CIniFile* settings, const _INIENTRY& entry, int size);

    int GetSize() const { return m_size; }
    int GetCount() const { return int(m_items.size()); }
    // "" for an index outside the items.
    CString GetItem(int index) const;
    // Reads the items; empty entries end the list.
    void Load();
    // Moves text to the front (an equal item is dropped), keeping at most GetSize() items.
    void Add(const char* text);
    // Writes the items, clearing the places after them.
    void Save() const;
    // Shows the items as a pop-up menu with its top left corner at the screen point x, y; the picked
    // index, or -1 when none was picked or the list is empty.
    int TrackList(int x, int y, CWnd* owner) const;

    // An item as a menu line: its line breaks shown as ", ".
    static CString MenuText(const CString& item);

private:
    CIniFile* m_settings;
    const _INIENTRY& m_entry;
    int m_size;
    std::vector<CString> m_items;
};
