// PsParseError: the codes of the document scan, thrown as exceptions by the readers and caught
// only by the scanner, which returns them.
#pragma once

enum PsParseError : int {
    kPsParseOk = 0,
    kPsParseNoMemory = 101,
    kPsParseFileNotFound = 201,
    kPsParseAccessDenied = 202,
    kPsParseFileError = 203,  // any other open error; a read or seek failure
    kPsParseNoDscHeader = 301,
    kPsParseDscStructure = 302,  // the file ends inside the header or a block, or a block is invalid
    kPsParsePdfVersion = 401,
    kPsParsePdfTrailer = 402,
    kPsParsePdfXref = 403,
    kPsParsePdfInfo = 404,
    kPsParsePdfCatalog = 405,
    kPsParsePdfPageNode = 406,
    kPsParsePdfBoolean = 407,
    kPsParsePdfNumber = 408,
    kPsParsePdfString = 409,
    kPsParsePdfName = 410,
    kPsParsePdfArray = 411,
    kPsParsePdfDictionary = 412,
    kPsParsePdfObject = 413,
    kPsParsePdfMissingObject = 414,
    kPsParsePdfPageNotFound = 415,
    kPsParsePdfResources = 416,
    kPsParsePdfFont = 417,
    kPsParsePdfFontDescriptor = 418,
};
