/*
 * Tries shorter and shorter forms of a path until the caller's measuring function says one fits:
 * the whole text, a shrinking start with the last part, the last part alone, then a shrinking end
 * of it. The control version measures with the widget's font against its contents width and sets
 * the result as window text.
 */
#include "platform/ui/truncated_path_name.h"

#include "platform/ui/qt_text.h"
#include "platform/ui/wnd.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

const char kEllipsis[] = "\xE2\x80\xA6";

// Whole UTF-8 characters: the length of text cut to at most n bytes.
size_t CharBoundary(const std::string& text, size_t n) {
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

CString TruncatePathName(const CString& path, int width, const std::function<int(const CString&)>& widthOf) {
    if (widthOf(path) <= width) return path;
    const std::string text = path.str();
    const size_t slash = text.rfind('/');
    // The slash stays with the last part: "/home/anna/Printer" gives "/Printer". Without a slash
    // the whole text is the last part, and the loop over the start is skipped.
    const std::string last = slash == std::string::npos ? text : text.substr(slash);
    // Keep as much of the start as fits before the last part.
    for (size_t keep = slash == std::string::npos ? 0 : CharBoundary(text, slash); keep > 0;
         keep = CharBoundary(text, keep - 1)) {
        const CString candidate((text.substr(0, keep) + kEllipsis + last).c_str());
        if (widthOf(candidate) <= width) return candidate;
    }
    const CString lastOnly((kEllipsis + last).c_str());
    if (widthOf(lastOnly) <= width) return lastOnly;
    // The end of the last part alone.
    for (size_t start = 1; start < last.size(); ++start) {
        // A cut before a continuation byte would split a UTF-8 character.
        if ((static_cast<unsigned char>(last[start]) & 0xC0) == 0x80) continue;
        const CString tail((kEllipsis + last.substr(start)).c_str());
        if (widthOf(tail) <= width) return tail;
    }
    // Returned without a fit test, so it can be wider than width.
    return CString(kEllipsis);
}

void SetTruncatedPathName(CWnd* control, const char* path) {
    QWidget* widget = control ? control->GetSafeHwnd() : nullptr;
    if (!widget) return;
    const QFontMetrics metrics(widget->font());
    const int width = widget->contentsRect().width();
    control->SetWindowText(TruncatePathName(CString(path ? path : ""), width, [&metrics](const CString& text) {
        return metrics.horizontalAdvance(ToQString(text));
    }));
}
