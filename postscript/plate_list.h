// The separation plates of a DCS document: one entry per plate comment, and the plate comment parsers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/cstring.h"

class CPlateEntry {
public:
    // A plate whose name is none of the process colours (Gelb and Schwarz included), in any case.
    bool IsSpotPlate() const;
    // The file that holds the plate: the document itself when no file is named, else the named
    // file inside the document's folder. A name with a folder part ("\" or "/") is taken relative
    // to the document's folder; an empty result means the name leaves that folder (an absolute path
    // elsewhere, a drive letter, "..", a symbolic link that leads out) and must not be opened. The
    // path returned has its links resolved.
    CString GetFilePath(const CString& documentPath) const;

    CString m_file;  // empty when the plate lies inside the document
    CString m_name;
    CString m_type;  // "EPS" for "PlateFile:" entries
    uint32_t m_offset = 0;
    uint32_t m_length = 0;
};

class CPlateList : public std::vector<CPlateEntry> {
public:
    // 0 to 3: the first Cyan, Magenta, Yellow (or Gelb), Black (or Schwarz) plate; 4 and up: the
    // spot plates in list order. Null when there is none.
    const CPlateEntry* GetPlate(int index) const;
    int GetSpotPlateCount() const;
    void Copy(const CPlateList& other) { if (this != &other) *this = other; }
    void RemoveAll() { clear(); }
};

// The text after "%%" of a plate comment ("PlateFile:", "CyanPlate:", ...); none for other text.
std::optional<CPlateEntry> ParsePlateComment(const char* text);
// "(name) EPS #offset length" or "(name) EPS LOCAL file"; none for any other value.
std::optional<CPlateEntry> ParsePlateFile(const char* value);
CPlateEntry MakePlateEntry(const char* name, const char* value);
