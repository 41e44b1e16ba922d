// JpegDecoder: a baseline or progressive JPEG stream in a range of a source, decoded row by row with
// libjpeg. Each call returns false when libjpeg reports an error or corrupt data; nothing is thrown
// through libjpeg.
#pragma once

#include "plugins/importers/byte_source.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace imp {

class JpegDecoder {
public:
    JpegDecoder(const ByteSource& source, uint64_t begin, uint64_t end);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool ReadHeader();
    uint32_t Width() const { return m_cinfo.image_width; }
    uint32_t Height() const { return m_cinfo.image_height; }
    int Components() const { return m_cinfo.num_components; }
    J_COLOR_SPACE ColorSpace() const { return m_cinfo.jpeg_color_space; }
    // The stream carries the marker of the writer that stores CMYK inverted.
    bool InvertedCmyk() const { return m_cinfo.saw_Adobe_marker != 0; }

    // Starts decoding into the colour space; rows have Components() bytes per pixel afterwards.
    bool Start(J_COLOR_SPACE out);
    bool ReadRow(uint8_t* row);
    // Reads to the end of the stream; false when the data was damaged or cut short anywhere.
    bool Finish();

private:
    struct Error {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        int corrupt = 0;
    };
    struct Source {
        jpeg_source_mgr pub;
        ByteStream* stream;
        uint8_t buffer[65536];
        bool ended = false;
    };
    static void OnError(j_common_ptr cinfo);
    static void OnMessage(j_common_ptr cinfo, int level);
    static void InitSource(j_decompress_ptr) {}
    static boolean FillInput(j_decompress_ptr cinfo);
    static void SkipInput(j_decompress_ptr cinfo, long count);
    static void TermSource(j_decompress_ptr) {}

    ByteStream m_stream;
    jpeg_decompress_struct m_cinfo;
    Error m_error;
    Source m_source;
};

}  // namespace imp
