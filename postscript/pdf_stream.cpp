// Raw stream data, zlib inflation with an output cap, and the PNG predictors.
#include "postscript/pdf_stream.h"

#include <cstdlib>
#include <vector>
#include <zlib.h>

#include "postscript/ps_parse_error.h"

namespace {

// Rows of the structure streams are short; a longer predictor row is refused before it is allocated.
constexpr size_t kMaxPredictorRow = size_t(1) << 20;

// The one filter name of /Filter (a name, or an array of one name); empty when there is none.
CString FilterName(const CPdfDict& dict, PsParseError code) {
    const CPdfObject* filter = dict.Lookup("/Filter");
    if (!filter || filter->GetType() == CPdfObject::kNull) return CString();
    if (const CPdfArray* array = filter->GetArray()) {
        if (array->GetSize() == 0) return CString();
        if (array->GetSize() != 1) throw code;
        filter = &array->GetAt(0);
    }
    CString name;
    if (!filter->GetName(name)) throw code;
    return name;
}

// The dictionary of /DecodeParms (direct, or the one item of an array); null when absent.
const CPdfDict* DecodeParms(const CPdfDict& dict, PsParseError code) {
    const CPdfObject* parms = dict.Lookup("/DecodeParms");
    if (!parms || parms->GetType() == CPdfObject::kNull) return nullptr;
    if (const CPdfArray* array = parms->GetArray()) {
        if (array->GetSize() != 1) throw code;
        parms = &array->GetAt(0);
        if (parms->GetType() == CPdfObject::kNull) return nullptr;
    }
    if (!parms->GetDict()) throw code;
    return parms->GetDict();
}

int64_t IntegerEntry(const CPdfDict* dict, const char* key, int64_t fallback, int64_t low, int64_t high, PsParseError code) {
    const CPdfObject* value = dict ? dict->Lookup(key) : nullptr;
    if (!value) return fallback;
    int64_t number;
    if (!value->GetInteger(number) || number < low || number > high) throw code;
    return number;
}

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

// A stream that ends early gives what it holds; the caller checks whether that is enough.
std::string Inflate(const std::string& raw, size_t maxOutput, PsParseError code) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw kPsParseNoMemory;
    std::unique_ptr<z_stream, InflateEnd> guard(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    stream.avail_in = uInt(raw.size());
    std::string out;
    char buffer[16384];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) throw code;
        const size_t produced = sizeof buffer - stream.avail_out;
        if (produced > maxOutput - out.size()) throw code;
        out.append(buffer, produced);
        if (result == Z_STREAM_END || result == Z_BUF_ERROR) break;
        if (stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    return out;
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Rows of a filter-type byte and rowLength bytes; a partial last row is dropped.
std::string UndoPng(const std::string& data, size_t rowLength, size_t pixelBytes, PsParseError code) {
    std::string out;
    std::vector<unsigned char> previous(rowLength, 0), row(rowLength);
    const size_t rows = data.size() / (rowLength + 1);
    out.reserve(rows * rowLength);
    for (size_t r = 0; r < rows; ++r) {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(data.data()) + r * (rowLength + 1);
        const int type = in[0];
        ++in;
        for (size_t i = 0; i < rowLength; ++i) {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int up = previous[i];
            const int upLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
            int value = in[i];
            switch (type) {
            case 0: break;
            case 1: value += left; break;
            case 2: value += up; break;
            case 3: value += (left + up) / 2; break;
            case 4: value += Paeth(left, up, upLeft); break;
            default: throw code;
            }
            row[i] = (unsigned char)value;
        }
        out.append(reinterpret_cast<const char*>(row.data()), rowLength);
        previous.swap(row);
    }
    return out;
}

}  // namespace

std::string PdfReadStreamData(CPdfSource& source, int64_t offset, int64_t length, size_t maxLength, PsParseError code) {
    if (offset < 0 || length < 0 || uint64_t(length) > maxLength || length > source.Size() - offset) throw code;
    if (!source.Seek(offset)) throw kPsParseFileError;
    std::string data(size_t(length), '\0');
    if (source.Read(data.data(), data.size()) != data.size()) throw code;
    return data;
}

std::string PdfDecodeStream(const CPdfDict& dict, const std::string& raw, size_t maxOutput, PsParseError code) {
    const CString filter = FilterName(dict, code);
    if (filter.IsEmpty()) {
        if (raw.size() > maxOutput) throw code;
        return raw;
    }
    if (filter != "/FlateDecode" && filter != "/Fl") throw code;

    const CPdfDict* parms = DecodeParms(dict, code);
    const int64_t predictor = IntegerEntry(parms, "/Predictor", 1, 1, 15, code);
    if (predictor == 1) return Inflate(raw, maxOutput, code);
    if (predictor < 10) throw code;  // the TIFF predictor is not used by these streams

    const int64_t colors = IntegerEntry(parms, "/Colors", 1, 1, 32, code);
    const int64_t bits = IntegerEntry(parms, "/BitsPerComponent", 8, 1, 16, code);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) throw code;
    const int64_t columns = IntegerEntry(parms, "/Columns", 1, 1, 1 << 24, code);
    const size_t rowLength = size_t((columns * colors * bits + 7) / 8);
    const size_t pixelBytes = size_t((colors * bits + 7) / 8);
    if (rowLength > kMaxPredictorRow) throw code;
    // The filter-type bytes come on top of the decoded rows.
    const size_t rawCap = maxOutput + maxOutput / rowLength + 1;
    return UndoPng(Inflate(raw, rawCap, code), rowLength, pixelBytes, code);
}
