// The PDF branch of the document scan. The PDF structure reader plugs in here: it reads the open
// file into info and throws PsParseError on failure. Until it is built, a PDF file cannot be
// scanned and is refused as unreadable rather than handed to the DSC parser.
#include "postscript/dsc_scanner.h"

void CDscScanner::ScanPdf(FILE* /*file*/, CDscInfo& /*info*/) { throw kPsParseFileError; }
