// COpiFilter: passes a PostScript document to the interpreter in chunks and replaces each OPI
// placeholder image that the document scan recorded by a message and a call of the erase procedure
// .ZelqEraseImage over the image's position; the placeholder's data is dropped. Everything else
// passes byte for byte.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/win_types.h"

class CDscInfo;
class COpiImage;
class CPsInputFile;

// A comment line being collected: the percent sign that started it and what followed, up to kSize
// bytes, kept zero-terminated for the DSC readers.
class CPsCommentLine {
public:
    static constexpr int kSize = 16384;

    void Start(char percent) {
        m_length = 0;
        Add(percent);
    }
    void Add(char c) {
        m_text[m_length++] = c;
        m_text[m_length] = '\0';
    }
    bool IsFull() const { return m_length >= kSize; }
    const char* GetText() const { return m_text; }
    int GetLength() const { return m_length; }

private:
    char m_text[kSize + 1] = {};
    int m_length = 0;
};

class COpiFilter {
public:
    static constexpr size_t kInputBlockSize = 16384;
    static constexpr size_t kChunkSize = 16384;

    // Neither the input nor the document information is owned.
    COpiFilter(CPsInputFile* input, const CDscInfo* info);
    ~COpiFilter();
    COpiFilter(const COpiFilter&) = delete;
    COpiFilter& operator=(const COpiFilter&) = delete;

    // Hands out the next chunk of output, valid until the next call. Answers the number of input
    // bytes consumed for it; 0 when the input was already at its end. Read errors of the input
    // file propagate as its file exception.
    size_t ReadChunk(const char*& chunk, size_t& length);
    // 1 with the next input byte, 0 at the end of the input.
    BOOL GetChar(char& c);
    // The text to output for a complete comment line (it ends with the CR or LF that closed it).
    std::string FilterCommentLine(const CPsCommentLine& line);
    // 1 when the pending image is one of the document's OPI images; text receives the substitution.
    BOOL SubstituteImage(std::string& text);

private:
    void Output(char c);
    void Output(const char* text, size_t length);

    enum LineState { inText = 0, atLineStart = 1, inComment = 2 };

    CPsInputFile* m_input;
    const CDscInfo* m_info;
    std::unique_ptr<char[]> m_inputBuffer;
    std::string m_output;
    int m_lineState = atLineStart;
    size_t m_inputPosition = 0;
    size_t m_inputFill = 0;
    uint64_t m_consumed = 0;
    std::unique_ptr<CPsCommentLine> m_commentLine;
    bool m_collecting = false;
    bool m_skipNext = false;
    bool m_skipping = false;
    std::unique_ptr<COpiImage> m_pendingImage;
    // The recorded images by name and size, in list order; built on the first substitution.
    std::unordered_map<std::string, std::vector<size_t>> m_imageIndex;
    bool m_imageIndexBuilt = false;
};
