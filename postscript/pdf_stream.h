// Stream data of PDF objects: the raw bytes of a stream, and their decoding through the filters
// that cross-reference and object streams use: none, or FlateDecode (zlib) with or without a PNG
// predictor. Content streams are never decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "postscript/pdf_object.h"
#include "postscript/pdf_source.h"
#include "postscript/ps_parse_error.h"

// The length bytes at offset; throws code when the range lies outside the source or is longer
// than maxLength.
std::string PdfReadStreamData(CPdfSource& source, int64_t offset, int64_t length, size_t maxLength, PsParseError code);

// Decodes raw as dict's /Filter and /DecodeParms say. Throws code for a filter or predictor it does
// not read, for damaged data, and for output longer than maxOutput (nothing larger is allocated).
std::string PdfDecodeStream(const CPdfDict& dict, const std::string& raw, size_t maxOutput, PsParseError code);
