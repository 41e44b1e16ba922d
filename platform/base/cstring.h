// CString: UTF-8 text over std::string with the MFC operations the system calls.
// Positions and lengths are in bytes; case operations touch ASCII only.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

// Holds its text in one std::string and accepts null pointers as empty text in construction,
// assignment, appending and concatenation. The implicit constructors and the conversion to const
// char* let it stand in for plain C strings. Lengths are returned as int, so texts are expected to
// stay within that range.
class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    // Takes exactly length bytes, including any NUL among them, so that many must be readable;
    // zero or a negative length gives an empty string.
    CString(const char* text, int length) : m_text(text ? std::string(text, length > 0 ? length : 0) : "") {}
    CString(std::string text) : m_text(std::move(text)) {}
    CString(std::string_view text) : m_text(text) {}
    CString(char ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // Indexed access goes through at(), so an index outside the text, the length itself included,
    // throws std::out_of_range. A negative index turns into a huge unsigned one and throws too.
    char GetAt(int index) const { return m_text.at(index); }
    void SetAt(int index, char ch) { m_text.at(index) = ch; }
    char operator[](int index) const { return m_text.at(index); }

    // The pointer belongs to this object and is good only until the text changes or the object
    // dies. Readers of it stop at the first NUL, even if the text goes on.
    operator const char*() const { return m_text.c_str(); }
    const char* c_str() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string& str() { return m_text; }

    CString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    CString& operator+=(const char* text) { if (text) m_text += text; return *this; }
    CString& operator+=(char ch) { m_text += ch; return *this; }

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimLeft();
    void TrimRight();
    void TrimLeft(const char* chars);
    void TrimRight(const char* chars);
    // Strips six characters, form feed and vertical tab among them, whereas TrimBlanks below knows
    // only four. Cutting the right end first leaves TrimLeft fewer bytes to move.
    void Trim() { TrimRight(); TrimLeft(); }
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // The hidden this pointer is argument 1, so the format is number 2 and its values start at 3.
    // Pass a CString value through c_str(), as nothing is converted in variable arguments.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_text); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_text + b); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    // Compares contents, not addresses, and a null pointer equals an empty string.
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

private:
    std::string m_text;
};

// printf into a new string.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text without blanks (space, tab, CR, LF) at either end.
std::string_view TrimBlanks(std::string_view text);

// ASCII case-insensitive comparison, the rule of section, key and resource names.
int CompareNoCaseAscii(std::string_view a, std::string_view b);
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);
