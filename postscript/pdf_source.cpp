// PDF byte sources over a stdio file and over memory.
#include "postscript/pdf_source.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "postscript/ps_parse_error.h"

// Gives the PDF parsers positioned byte access to an open stdio file or to bytes in memory, with
// the end of data reported as EOF or a short read and stdio read errors thrown.
static_assert(sizeof(off_t) == 8, "64-bit file offsets are required");

CPdfFileSource::CPdfFileSource(FILE* file) : m_file(file) {
    struct stat status;
    if (fstat(fileno(file), &status) != 0) throw kPsParseFileError;
    m_size = int64_t(status.st_size);
}

int CPdfFileSource::Get() {
    int ch = getc(m_file);
    if (ch == EOF && ferror(m_file)) throw kPsParseFileError;
    return ch;
}

void CPdfFileSource::Unget(int ch) {
    if (ch != EOF) ungetc(ch, m_file);
}

int64_t CPdfFileSource::Tell() {
    off_t position = ftello(m_file);
    if (position < 0) throw kPsParseFileError;
    return int64_t(position);
}

bool CPdfFileSource::Seek(int64_t position) {
    // fseeko would accept a position beyond the end, so the bound is checked against the size
    // taken at construction; the end itself is allowed, and the next Get there gives EOF.
    if (position < 0 || position > m_size) return false;
    return fseeko(m_file, off_t(position), SEEK_SET) == 0;
}

size_t CPdfFileSource::Read(char* buffer, size_t count) {
    size_t done = fread(buffer, 1, count, m_file);
    if (done < count && ferror(m_file)) throw kPsParseFileError;
    return done;
}

bool CPdfMemorySource::Seek(int64_t position) {
    if (position < 0 || uint64_t(position) > m_data.size()) return false;
    m_position = size_t(position);
    return true;
}

size_t CPdfMemorySource::Read(char* buffer, size_t count) {
    size_t done = std::min(count, m_data.size() - m_position);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (done) std::memcpy(buffer, m_data.data() + m_position, done);
    m_position += done;
    return done;
}
