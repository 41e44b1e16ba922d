// CPdfSource: the bytes PDF objects are parsed from, one character at a time with one character
// of push-back and seeking: the open file itself (CPdfFileSource), or the decoded data of an
// object stream (CPdfMemorySource). Positions are 64-bit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

class CPdfSource {
public:
    virtual ~CPdfSource() = default;

    // The next byte, or EOF at the end. Throws kPsParseFileError on a read error.
    virtual int Get() = 0;
    // Puts back the byte just read; EOF puts back nothing.
    virtual void Unget(int ch) = 0;
    virtual int64_t Tell() = 0;
    // False when the position cannot be reached (negative, or beyond the end).
    virtual bool Seek(int64_t position) = 0;
    // Up to count bytes; fewer at the end. Throws kPsParseFileError on a read error.
    virtual size_t Read(char* buffer, size_t count) = 0;
    virtual int64_t Size() const = 0;

    int Peek() {
        int ch = Get();
        Unget(ch);
        return ch;
    }
};

class CPdfFileSource final : public CPdfSource {
public:
    // The file stays owned by the caller.
    explicit CPdfFileSource(FILE* file);

    int Get() override;
    void Unget(int ch) override;
    int64_t Tell() override;
    bool Seek(int64_t position) override;
    size_t Read(char* buffer, size_t count) override;
    int64_t Size() const override { return m_size; }

private:
    FILE* m_file;
    int64_t m_size = 0;
};

// Reads bytes that the caller keeps alive.
class CPdfMemorySource final : public CPdfSource {
public:
    explicit CPdfMemorySource(std::string_view data) : m_data(data) {}

    int Get() override { return m_position < m_data.size() ? (unsigned char)m_data[m_position++] : EOF; }
    void Unget(int ch) override {
        if (ch != EOF && m_position > 0) --m_position;
    }
    int64_t Tell() override { return int64_t(m_position); }
    bool Seek(int64_t position) override;
    size_t Read(char* buffer, size_t count) override;
    int64_t Size() const override { return int64_t(m_data.size()); }

private:
    std::string_view m_data;
    size_t m_position = 0;
};
