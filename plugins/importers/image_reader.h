// The inside of an importer plug-in: one ImageReader per open image, and the definition each plug-in
// gives of itself. importer_exports.cpp turns these into the C entry points of plugins/sdk/importer.h.
#pragma once

#include "plugins/sdk/importer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace imp {

// Thrown inside a plug-in to end an open or a decode with a result code; never leaves the plug-in.
struct ImportError {
    int32_t code;
};

[[noreturn]] inline void Fail(int32_t code) { throw ImportError{code}; }
inline void Check(bool condition, int32_t code = IMP_ERR_READ) {
    if (!condition) Fail(code);
}

// The host's pixel store as the readers see it.
class RowSink {
public:
    RowSink(const ImpRowSink& sink, uint32_t height) : m_sink(sink), m_height(height) {}
    uint8_t* Row(uint32_t row) const {
        Check(row < m_height, IMP_ERR_INTERNAL);
        uint8_t* p = m_sink.getRow(m_sink.context, row);
        Check(p != nullptr, IMP_ERR_ROW);
        return p;
    }

private:
    ImpRowSink m_sink;
    uint32_t m_height;
};

// What Open finds out about an image.
struct ImageHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    int32_t colorModel = IMP_MODEL_RGB;
    double dpi = 0;
    std::string description;
    uint32_t bandRows = 0;  // rows Decode writes in turn, such as a row of tiles; 0: row by row
};

class ImageReader {
public:
    virtual ~ImageReader() = default;
    // Reads what describes the image; throws ImportError on failure.
    virtual ImageHeader Open(const ImpSource& source) = 0;
    // Writes every row of the image; throws ImportError on failure.
    virtual void Decode(const RowSink& sink) = 0;
    const std::vector<uint8_t>& IccProfile() const { return m_icc; }
    void DropIccProfile() { m_icc.clear(); }
    // The header Open returned, kept by the entry points.
    ImageHeader header;

protected:
    std::vector<uint8_t> m_icc;
};

struct ImporterDefinition {
    const char* description;  // the file type for file dialogs
    uint32_t flags;           // IMP_LIB_...
    std::unique_ptr<ImageReader> (*create)();
};

// Defined once by every plug-in.
const ImporterDefinition& ThisImporter();

// Copies text into a fixed C buffer, cut at a character boundary and always terminated.
void CopyText(char* target, size_t size, const std::string& text);

}  // namespace imp
