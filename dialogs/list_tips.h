// CListTips: the tool tips of a list box's items. Each item is a tool (its rectangle, id = item
// position + 1) whose text is asked for on demand: WM_NOTIFY with TTN_NEEDTEXT and a TOOLTIPTEXT,
// sent to the list (a CTipListBox hands it to its dialog), which fills the 80-byte buffer.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/win_messages.h"

#include <memory>
#include <vector>

class CListBox;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr size_t kTipTextSize = 80;

struct TOOLTIPTEXT {
    NMHDR hdr;
    const char* lpszText = nullptr;  // points at szText when it is filled
    char szText[kTipTextSize] = {};
    UINT uFlags = 0;
};

// Copies text into a tip buffer of size bytes, cut before a UTF-8 sequence that does not fit whole.
void CopyTipText(char* buffer, size_t size, const char* text);

class CListTips {
public:
    // Delays in milliseconds: how long a tip stays, before it shows, and between tips.
    CListTips(CListBox& list, int autoPop, int initial, int reshow);
    ~CListTips();
    CListTips(const CListTips&) = delete;
    CListTips& operator=(const CListTips&) = delete;

    int GetToolCount() const { return int(m_tools.size()); }
    CRect GetToolRect(int id) const;
    // The text for a point of the list's client area: asks the list, "" when no tool is there or
    // nobody answered. The point asked about stays readable while the request runs.
    CString RequestText(const CPoint& point);
    const CPoint& GetRequestPoint() const { return m_point; }

private:
    class Filter;

    CListBox& m_list;
    std::vector<CRect> m_tools;
    CPoint m_point;
    int m_autoPop;
    std::unique_ptr<Filter> m_filter;
};
