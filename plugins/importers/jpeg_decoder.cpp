// JPEG decoding over libjpeg with its errors turned into results.
#include "plugins/importers/jpeg_decoder.h"

#include <cstring>

namespace imp {

JpegDecoder::JpegDecoder(const ByteSource& source, uint64_t begin, uint64_t end) : m_stream(source, begin, end) {
    std::memset(&m_cinfo, 0, sizeof(m_cinfo));
    // The error manager goes in before jpeg_create_decompress, which clears the struct but keeps
    // err.
    m_cinfo.err = jpeg_std_error(&m_error.pub);
    m_error.pub.error_exit = &OnError;
    m_error.pub.emit_message = &OnMessage;
    jpeg_create_decompress(&m_cinfo);
    // Only pub is cleared, so ended keeps its initial value; with no bytes in the buffer the first
    // read calls FillInput.
    std::memset(&m_source.pub, 0, sizeof(m_source.pub));
    m_source.stream = &m_stream;
    m_source.pub.init_source = &InitSource;
    m_source.pub.fill_input_buffer = &FillInput;
    m_source.pub.skip_input_data = &SkipInput;
    m_source.pub.resync_to_restart = &jpeg_resync_to_restart;
    m_source.pub.term_source = &TermSource;
    m_cinfo.src = &m_source.pub;
}

JpegDecoder::~JpegDecoder() { jpeg_destroy_decompress(&m_cinfo); }

// libjpeg does not allow error_exit to return, so control jumps back to the setjmp of the running
// method. pub is the first member of Error, which lets the cast recover the whole struct.
void JpegDecoder::OnError(j_common_ptr cinfo) {
    Error* error = reinterpret_cast<Error*>(cinfo->err);
    std::longjmp(error->jump, 1);
}

void JpegDecoder::OnMessage(j_common_ptr cinfo, int level) {
    // libjpeg marks corrupt-data warnings with a negative level; other messages are dropped.
    if (level < 0) ++reinterpret_cast<Error*>(cinfo->err)->corrupt;
}

boolean JpegDecoder::FillInput(j_decompress_ptr cinfo) {
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    size_t n = 0;
    while (n < sizeof(src->buffer)) {
        int c = src->stream->Get();
        if (c < 0) break;
        src->buffer[n++] = static_cast<uint8_t>(c);
    }
    if (n == 0) {
        // The stream ended early: give libjpeg an end marker and remember the damage.
        src->ended = true;
        reinterpret_cast<Error*>(cinfo->err)->corrupt++;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void JpegDecoder::SkipInput(j_decompress_ptr cinfo, long count) {
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0) return;
    size_t skip = static_cast<size_t>(count);
    if (skip <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += skip;
        src->pub.bytes_in_buffer -= skip;
        return;
    }
    // The stream already stands behind the buffered bytes, so they count first: with 100 buffered,
    // a skip of 250 moves it by 150.
    skip -= src->pub.bytes_in_buffer;
    src->pub.bytes_in_buffer = 0;
    if (skip > src->stream->Remaining()) skip = static_cast<size_t>(src->stream->Remaining());
    src->stream->Seek(src->stream->Position() + skip);
}

bool JpegDecoder::ReadHeader() {
    // Each method sets its own jump point, since one is valid only while the function that set it
    // is running.
    if (setjmp(m_error.jump)) return false;
    // corrupt is never reset, so one warning fails this and each later call.
    return jpeg_read_header(&m_cinfo, TRUE) == JPEG_HEADER_OK && m_error.corrupt == 0;
}

bool JpegDecoder::Start(J_COLOR_SPACE out) {
    if (setjmp(m_error.jump)) return false;
    // jpeg_read_header picks a default for this field, so ReadHeader must come first.
    m_cinfo.out_color_space = out;
    if (!jpeg_start_decompress(&m_cinfo)) return false;
    return m_error.corrupt == 0;
}

bool JpegDecoder::ReadRow(uint8_t* row) {
    if (setjmp(m_error.jump)) return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&m_cinfo, rows, 1) == 1 && m_error.corrupt == 0;
}

bool JpegDecoder::Finish() {
    if (setjmp(m_error.jump)) return false;
    // Also fails, through OnError, when rows are still unread.
    jpeg_finish_decompress(&m_cinfo);
    return m_error.corrupt == 0;
}

}  // namespace imp
