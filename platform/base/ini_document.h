// An INI file held in memory: sections of key/value lines in file order. Comment and blank lines
// are kept so that a rewrite changes only what was put.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CIniDocument {
public:
    struct Line {
        std::string key;    // unescaped; empty for a comment or blank line
        std::string value;  // unescaped value, or the raw text of a comment line
        bool isComment = false;
    };
    struct Section {
        std::string name;  // unescaped; the lines before the first section have an empty name
        bool hasHeader = false;
        std::vector<Line> lines;
    };

    static CIniDocument Parse(std::string_view text);
    std::string Serialize() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    void Put(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);
    // Key names of a section in file order; empty when the section is missing.
    std::vector<std::string> Keys(std::string_view section) const;
    bool HasSection(std::string_view section) const;
    // Gives a key a new spelling in place, keeping its value and position.
    bool RenameKey(std::string_view section, std::string_view oldKey, std::string_view newKey);
    // Replaces the keys of `to` (created when missing) by copies of those of `from`.
    void CopySection(std::string_view from, std::string_view to);
    std::vector<std::string> SectionNames() const;

private:
    Section* Find(std::string_view section);
    const Section* Find(std::string_view section) const;

    std::vector<Section> m_sections;
    bool m_byteOrderMark = false;  // a UTF-8 mark before the first line, written back as found
};
