// CDscParser: reads a PostScript file line by line and gathers what its DSC comments (and the
// OPI, PolyBrush, CorelDRAW and PPD feature comments) say into a CDscParseResult. It never
// interprets PostScript. Header, body and trailer are read in one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "postscript/dsc_list_index.h"
#include "postscript/dsc_parse_result.h"
#include "postscript/ps_input_file.h"

class CDscParser {
public:
    // Failure states.
    enum : int {
        kOk = 0,
        kNoMemory = 1,
        kFileNotFound = 2,
        kFileError = 3,
        kNoHeaderLine = 4,
        kBadStructure = 5,  // the file ended inside the header or a block, or a block ended invalid
    };

    CDscParser(int forceOpi, int maxLineLength);

    // True when the whole scan succeeded; otherwise GetFailureState tells why.
    bool Run(const char* path, CDscParseResult& result);
    int GetFailureState() const { return m_failureState; }

private:
    void Parse(const char* path);
    bool Fail(int state);
    bool NextLine();
    const char* Line() const { return m_line.data(); }
    void SkipBytes(int64_t count);

    bool ReadHeaderLine();
    bool ParseHeader();
    bool ParseHeaderComment(const char* text);
    bool ParseListComment(const char* text);
    void FillList(int state, const char* value);
    void FillTypedResources(bool needed, const char* value);
    bool ParseBody();
    bool ParseBodyComment(const char* text);
    void ParseResourceComment(const char* text);
    void MergeAldPageBoundingBox(const CDblRect& box);
    bool ParsePolyBrush();
    bool ParseOpiObject();
    bool SkipCorelBitmap(const char* line);
    bool ParseTrailer();

    int m_failureState = kOk;
    int m_forceOpi = 0;
    int m_maxLineLength = 0;
    std::unique_ptr<CPsInputFile> m_file;
    std::vector<char> m_line;
    CDscParseResult* m_result = nullptr;
    CDscListIndex m_index;  // over the lists of m_result
    bool m_boundingBoxSeen = false;
    int m_listState = 0;
    bool m_corelDraw = false;
    int m_embeddedHeaders = 0;
    int m_depth = 0;
};
