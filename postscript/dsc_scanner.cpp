// Document type detection and the DSC scan driver.
#include "postscript/dsc_scanner.h"

#include "platform/base/atomic_file.h"

#include <cerrno>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "postscript/dsc_parse_result.h"
#include "postscript/dsc_parser.h"
#include "postscript/ps_input_file.h"

namespace {

// Opens a document, tells PDF from PostScript by its first five bytes and fills a CDscInfo. Scan
// is the entry: it clears info, then either hands the open file to ScanPdf or closes it and lets
// ScanDsc run a CDscParser on the path. The branches report failure by throwing, and Scan turns
// the exceptions it catches into its return code.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

int OpenErrorCode(int osError) {
    switch (CPsFileException::CauseFromErrno(osError)) {
    case CPsFileException::fileNotFound: return kPsParseFileNotFound;
    case CPsFileException::accessDenied: return kPsParseAccessDenied;
    default: return kPsParseFileError;
    }
}

PsParseError ParserStateCode(int state) {
    switch (state) {
    case CDscParser::kNoMemory: return kPsParseNoMemory;
    case CDscParser::kFileNotFound: return kPsParseFileNotFound;
    case CDscParser::kFileError: return kPsParseFileError;
    case CDscParser::kNoHeaderLine: return kPsParseNoDscHeader;
    default: return kPsParseDscStructure;
    }
}

void Append(CDscStringList& to, const CDscStringList& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace

FILE* CDscScanner::OpenStream(const char* path) {
    // Regular files only, opened without blocking: a FIFO or device fails at once.
    std::uint64_t size = 0;
    ReadFailure failure = ReadFailure::none;
    const int fd = OpenRegularFile(path ? path : "", size, &failure);
    if (fd < 0) {
        // The reason comes back in failure, but Scan looks at errno, so it is translated here; a
        // reason other than missing or not regular counts as access denied.
        errno = failure == ReadFailure::missing ? ENOENT : failure == ReadFailure::notRegular ? EINVAL : EACCES;
        return nullptr;
    }
    FILE* stream = fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose releases both; when fdopen fails it
    // must be closed here.
    if (!stream) ::close(fd);
    return stream;
}

int CDscScanner::Scan(const char* path, CDscInfo& info) {
    info.Clear();
    try {
        std::unique_ptr<FILE, FileCloser> file(OpenStream(path));
        if (!file) return OpenErrorCode(errno);
        char start[5];
        // A file shorter than five bytes cannot be a PDF and takes the DSC branch.
        if (fread(start, 1, sizeof start, file.get()) == sizeof start && std::memcmp(start, "%PDF-", 5) == 0) {
            ScanPdf(file.get(), info);
        } else {
            // The parser gets the path, not this stream, so the stream is closed before the scan.
            file.reset();
            ScanDsc(path, info);
        }
        info.m_path = path;
        return kPsParseOk;
    } catch (PsParseError code) {
        return code;
    } catch (const std::bad_alloc&) {
        return kPsParseNoMemory;
    } catch (const CPsFileException&) {
        return kPsParseFileError;
    }
}

void CDscScanner::ScanDsc(const char* path, CDscInfo& info) {
    CDscParseResult result;
    CDscParser parser(m_forceOpi, m_maxLineLength);
    // A failed parse throws before the first field of info is written.
    if (!parser.Run(path, result)) throw ParserStateCode(parser.GetFailureState());

    info.m_dscLevel = result.m_dscLevel;
    info.m_epsfVersion = result.m_epsfVersion;
    const int kind = result.m_docKind;
    // A kind outside the range from kDscOpiComments to kDscPlates is stored as kDscPlain.
    info.m_docKind = (kind >= kDscOpiComments && kind <= kDscPlates) ? kind : kDscPlain;
    info.m_title = result.m_title;
    info.m_author = result.m_for;
    info.m_copyright = result.m_copyright;
    info.m_creator = result.m_creator;
    info.m_creationDate = result.m_creationDate;
    info.m_boundingBox = result.m_boundingBox;
    // A missing or negative count becomes 1, so later code can rely on at least one page.
    info.m_pageCount = result.m_pageCount < 1 ? 1 : result.m_pageCount;
    info.m_pageUsed = 1;
    info.m_orientation = result.m_orientation;
    info.m_pageBox = result.m_pageBox;
    info.m_opiImages.Copy(result.m_opiImages);
    info.m_plates.Copy(result.m_plates);
    // The string lists are appended to, while Copy replaces the procset lists. A caller of ScanDsc
    // must therefore clear info first, as Scan does, or fonts and files pile up.
    Append(info.m_allFonts, result.m_allFonts);
    Append(info.m_neededFonts, result.m_neededFonts);
    Append(info.m_suppliedFonts, result.m_suppliedFonts);
    info.m_allProcSets.Copy(result.m_allProcSets);
    info.m_neededProcSets.Copy(result.m_neededProcSets);
    info.m_suppliedProcSets.Copy(result.m_suppliedProcSets);
    Append(info.m_allFiles, result.m_allFiles);
    Append(info.m_neededFiles, result.m_neededFiles);
    Append(info.m_suppliedFiles, result.m_suppliedFiles);
}
