// CDscScanner: tells PDF from PostScript by the first bytes of a file and fills a CDscInfo from
// its PDF structure or its DSC comments. One call, one code: 0 or a PsParseError.
#pragma once

#include <cstdio>

#include "postscript/dsc_info.h"
#include "postscript/ps_parse_error.h"

class CDscScanner {
public:
    CDscScanner(int forceOpi, int maxLineLength) : m_forceOpi(forceOpi), m_maxLineLength(maxLineLength) {}
    virtual ~CDscScanner() = default;

    // Clears info first; info is complete (and holds the path) only when 0 is returned.
    int Scan(const char* path, CDscInfo& info);
    // The DSC branch; throws PsParseError on failure.
    void ScanDsc(const char* path, CDscInfo& info);

protected:
    // Opens for binary reading; errno tells why on failure.
    virtual FILE* OpenStream(const char* path);

private:
    // The PDF branch, given the open file after "%PDF-" was seen; throws PsParseError.
    void ScanPdf(FILE* file, CDscInfo& info);

    int m_forceOpi;
    int m_maxLineLength;
};
