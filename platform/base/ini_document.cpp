/*
 * Parses INI text into a vector of sections, edits that vector and writes it back out as text.
 * Parse first adds a section without a header for lines that precede the first '[' line.
 * DeleteSection matches only sections with a header, so that first one stays and Put can rely on
 * the vector having a last element. Where a name occurs twice, lookups take the first match in
 * file order. Names and values are plain in memory: Parse undoes the escapes and Serialize applies
 * them.
 */
#include "platform/base/ini_document.h"

#include <algorithm>

#include "platform/base/ini_text.h"

namespace {

// For text that is all white space the first loop runs b up to e, so the second stops at once and
// the result is empty. CR is included although Parse already splits lines on it.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

}  // namespace

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

CIniDocument CIniDocument::Parse(std::string_view text) {
    CIniDocument doc;
    doc.m_sections.push_back(Section{});
    // substr clamps its length, so text shorter than the mark simply compares unequal.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        doc.m_byteOrderMark = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    size_t pos = 0;
    while (pos < text.size()) {
        // CR, LF and CR LF each end a line.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // For "a=1\r\nb=2", end is 3 and pos becomes 5; after a lone CR or LF it moves by one. On
        // a last line without an ending, pos becomes size + 1, which ends the loop.
        pos = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        std::string_view line = Trim(raw);
        Section& current = doc.m_sections.back();
        // Comments are stored trimmed but not unescaped, because Serialize writes them without
        // escaping; a backslash in a comment must stay as it is.
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            current.lines.push_back(Line{"", std::string(line), true});
            continue;
        }
        if (line[0] == '[') {
            size_t close = line.find(']');
            // A header without ']' takes the rest of the line as its name, and text after the
            // first ']' is dropped. EscapeSection writes brackets in a name as hex, so they cannot
            // end the header early.
            std::string_view name = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
            doc.m_sections.push_back(Section{ini_text::Unescape(Trim(name)), true, {}});
            continue;
        }
        // Only the first '=' separates, so "a=b=c" gives key "a" and value "b=c". A line without
        // '=' becomes a key with an empty value and is written back as "key=".
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? line : line.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
        // Trimming must come before unescaping: a space written as \x20 at the edge of a value is
        // then still an escape and is kept.
        current.lines.push_back(Line{ini_text::Unescape(Trim(key)), ini_text::Unescape(Trim(value)), false});
    }
    return doc;
}

// Each line ends in LF, whichever ending Parse read.
std::string CIniDocument::Serialize() const {
    std::string out(m_byteOrderMark ? kByteOrderMark : std::string_view());
    for (const Section& section : m_sections) {
        if (section.hasHeader) {
            out += '[';
            out += ini_text::EscapeSection(section.name);
            out += "]\n";
        }
        for (const Line& line : section.lines) {
            if (line.isComment)
                out += line.value + "\n";
            else
                out += ini_text::EscapeKey(line.key) + "=" + ini_text::EscapeValue(line.value) + "\n";
        }
    }
    return out;
}

// Lines before the first header cannot be reached by name, not even with an empty name, which
// matches only a "[]" header. The pointer is good only until m_sections changes.
CIniDocument::Section* CIniDocument::Find(std::string_view section) {
    for (Section& s : m_sections)
        if (s.hasHeader && ini_text::SameName(s.name, section)) return &s;
    return nullptr;
}

const CIniDocument::Section* CIniDocument::Find(std::string_view section) const {
    // The non-const overload only searches, so casting const away modifies nothing.
    return const_cast<CIniDocument*>(this)->Find(section);
}

std::optional<std::string> CIniDocument::Get(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return std::nullopt;
    for (const Line& line : s->lines)
        if (!line.isComment && ini_text::SameName(line.key, key)) return line.value;
    return std::nullopt;
}

void CIniDocument::Put(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = Find(section);
    if (!s) {
        // Keep a blank line between sections for whoever reads the file by hand.
        Section& last = m_sections.back();
        if (!last.lines.empty() && !(last.lines.back().isComment && last.lines.back().value.empty()))
            last.lines.push_back(Line{"", "", true});
        // push_back may move the sections in memory, so `last` is not used after this and s is
        // taken from the new last element.
        m_sections.push_back(Section{std::string(section), true, {}});
        s = &m_sections.back();
    }
    for (Line& line : s->lines) {
        if (!line.isComment && ini_text::SameName(line.key, key)) {
            line.value = std::string(value);
            return;
        }
    }
    // New keys go after the last key, before trailing blank lines.
    auto insertAt = s->lines.end();
    // With the lines "a=1", "", "" a new key goes in at index 1, and both blank lines stay below
    // it. A comment with text stops the walk, so the key lands after that comment.
    while (insertAt != s->lines.begin() && std::prev(insertAt)->isComment && std::prev(insertAt)->value.empty())
        --insertAt;
    s->lines.insert(insertAt, Line{std::string(key), std::string(value), false});
}

bool CIniDocument::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = Find(section);
    if (!s) return false;
    auto it = std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& line) {
        return !line.isComment && ini_text::SameName(line.key, key);
    });
    if (it == s->lines.end()) return false;
    s->lines.erase(it);
    return true;
}

bool CIniDocument::DeleteSection(std::string_view section) {
    auto it = std::find_if(m_sections.begin(), m_sections.end(), [&](const Section& s) {
        return s.hasHeader && ini_text::SameName(s.name, section);
    });
    if (it == m_sections.end()) return false;
    // The comments and blank lines stored in the section go with it.
    m_sections.erase(it);
    return true;
}

std::vector<std::string> CIniDocument::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = Find(section))
        for (const Line& line : s->lines)
            if (!line.isComment) keys.push_back(line.key);
    return keys;
}

bool CIniDocument::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::vector<std::string> CIniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& s : m_sections)
        if (s.hasHeader) names.push_back(s.name);
    return names;
}

bool CIniDocument::RenameKey(std::string_view section, std::string_view oldKey, std::string_view newKey) {
    Section* s = Find(section);
    if (!s) return false;
    for (Line& line : s->lines) {
        if (!line.isComment && ini_text::SameName(line.key, oldKey)) {
            line.key = std::string(newKey);
            return true;
        }
    }
    return false;
}

// The lines are copied before the delete because that erase can shift or remove the source, even
// when both names are the same. Comments are not copied. A missing `from` leaves `to` with no
// keys.
void CIniDocument::CopySection(std::string_view from, std::string_view to) {
    std::vector<Line> copied;
    if (const Section* source = Find(from))
        for (const Line& line : source->lines)
            if (!line.isComment) copied.push_back(line);
    DeleteSection(to);
    Put(to, "", "");  // creates the section with its header
    Section* target = Find(to);
    // The Put above guarantees that Find succeeds, and the assignment also discards the empty key
    // it added.
    target->lines = std::move(copied);
}
