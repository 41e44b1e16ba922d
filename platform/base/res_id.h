// CResId: a resource type or name, either a 16-bit ordinal or a text. Texts compare without ASCII
// case (the resource compiler stores them upper-cased); "#123" names the ordinal 123.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_reader.h"

#include <cstdint>

// Standard resource types.
enum : uint16_t {
    RT_CURSOR = 1,
    RT_BITMAP = 2,
    RT_ICON = 3,
    RT_MENU = 4,
    RT_DIALOG = 5,
    RT_STRING = 6,
    RT_ACCELERATOR = 9,
    RT_RCDATA = 10,
    RT_GROUP_CURSOR = 12,
    RT_GROUP_ICON = 14,
    RT_VERSION = 16,
    RT_DLGINIT = 240,
    RT_TOOLBAR = 241,
};

class CResId {
public:
    CResId() = default;                        // none
    CResId(uint16_t ordinal) : m_kind(Kind::Ordinal), m_ordinal(ordinal) {}
    CResId(int ordinal) : CResId(static_cast<uint16_t>(ordinal)) {}
    CResId(const char* text);                  // "#123" is the ordinal 123
    CResId(const CString& text) : CResId(text.c_str()) {}
    // A text taken as it stands, without the "#123" rule (names read from a resource).
    static CResId FromName(const CString& text);

    bool IsNone() const { return m_kind == Kind::None; }
    bool IsOrdinal() const { return m_kind == Kind::Ordinal; }
    bool IsName() const { return m_kind == Kind::Name; }
    uint16_t Ordinal() const { return m_ordinal; }
    const CString& Name() const { return m_name; }
    // "#123" for an ordinal, the text for a name, "" for none.
    CString ToString() const;

    friend bool operator==(const CResId& a, const CResId& b);

private:
    enum class Kind { None, Ordinal, Name };
    Kind m_kind = Kind::None;
    uint16_t m_ordinal = 0;
    CString m_name;
};

// Reads the field form of resource headers and templates: 0xFFFF and an ordinal, a single 0 (none),
// or a null-terminated UTF-16 text.
CResId ReadResIdField(CResReader& reader);
