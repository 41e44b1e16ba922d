// The PDF branch of the document scan: the PDF structure reader fills info from the open file.
#include "postscript/dsc_scanner.h"
#include "postscript/pdf_reader.h"

void CDscScanner::ScanPdf(FILE* file, CDscInfo& info) { CPdfReader().Read(file, info); }
