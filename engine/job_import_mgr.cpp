// The application's importer registry with the PostScript and PDF entries.
#include "engine/job_import_mgr.h"

#include <string>
#include <vector>

namespace {

// The text up to the first of the characters (SpanExcluding).
CString SpanExcluding(const CString& text, const char* chars) {
    const int at = text.FindOneOf(chars);
    return at < 0 ? text : text.Left(at);
}

// Empty parts are kept, so n separators give n + 1 parts: "a||" gives "a", "" and "". FilterToQt
// relies on this to keep descriptions and patterns in step.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// The filter is composed once, from the importers the base class has by then, and does not follow
// later changes of the registry.
CJobImportMgr::CJobImportMgr(CIniFile* settings, StringLoader strings)
    : CImpLibMgr(settings), m_strings(std::move(strings)) {
    auto text = [this](unsigned id) { return m_strings ? m_strings(id) : CString(); };
    CString patterns;
    for (int i = 0; i < GetCount(); ++i) {
        if (GetPattern(i) == "*.eps") continue;  // it comes with the PostScript patterns
        if (!patterns.IsEmpty()) patterns += ";";
        patterns += GetPattern(i);
    }
    if (!patterns.IsEmpty()) patterns += ";";
    patterns += "*.ps;*.eps;*.ai;*.pdf";
    // The joined patterns stand twice, in brackets for display and after the bar for matching. The
    // other entries bring their own bars.
    m_openFilter = text(IDS_FILTER_ALL_IMAGES) + " (" + patterns + ")|" + patterns + "|" + GetFilter() +
                   text(IDS_FILTER_POSTSCRIPT) + text(IDS_FILTER_PDF) + text(IDS_FILTER_ALL_FILES) + "|";
}

// The string is fetched at the first call and kept; while it is empty, the next call asks for it
// again.
const CString& CJobImportMgr::PostScriptDescription() {
    if (m_psDescription.IsEmpty() && m_strings) m_psDescription = SpanExcluding(m_strings(IDS_FILTER_POSTSCRIPT), "(|)");
    return m_psDescription;
}

const CString& CJobImportMgr::PdfDescription() {
    if (m_pdfDescription.IsEmpty() && m_strings) m_pdfDescription = SpanExcluding(m_strings(IDS_FILTER_PDF), "(|)");
    return m_pdfDescription;
}

// The importer and type are written even when the result is 0. The text is written only on success
// and for a known kind, otherwise it keeps the caller's value. Each out pointer may be null.
int CJobImportMgr::IdentifyFile(const char* path, CImpLib** importer, CString* text, int* type) {
    CImpLib* found = nullptr;
    int code = IMG_TYPE_NOFILE;
    const int result = FindImporter(path, &found, &code);
    if (result && text) {
        if (found) *text = found->GetDescrText();
        else if (code == IMG_TYPE_POSTSCRIPT) *text = PostScriptDescription();
        else if (code == IMG_TYPE_PDF) *text = PdfDescription();
    }
    if (importer) *importer = found;
    if (type) *type = code;
    return result;
}

CString CJobImportMgr::GetTypeDescription(const char* path) {
    CImpLib* importer = nullptr;
    int code = IMG_TYPE_NOFILE;
    FindImporter(path, &importer, &code);
    if (importer) return importer->GetDescrText();
    if (code == IMG_TYPE_POSTSCRIPT) return PostScriptDescription();
    if (code == IMG_TYPE_PDF) return PdfDescription();
    return CString();
}

CString FilterToQt(const char* filter) {
    const std::vector<std::string> parts = Split(filter ? filter : "", '|');
    std::string out;
    // Parts are taken in pairs, and a last part without a partner is ignored. The "||" that closes
    // a filter yields an empty description, which ends the loop.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        if (description.empty()) break;
        std::string patterns;
        for (const std::string& p : Split(parts[i + 1], ';')) {
            if (p.empty()) continue;
            if (!patterns.empty()) patterns += ' ';
            // In Qt "*.*" matches only names with a dot, so all files need "*".
            patterns += p == "*.*" ? "*" : p;
        }
        // The description's own pattern list gives way to Qt's, which is what the dialog reads.
        const size_t open = description.rfind('(');
        if (open != std::string::npos && description.back() == ')') description.erase(open);
        while (!description.empty() && description.back() == ' ') description.pop_back();
        if (!out.empty()) out += ";;";
        out += description + " (" + patterns + ")";
    }
    return CString(out);
}
