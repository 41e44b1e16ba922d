// Frames of the command channel: a 4-byte big-endian length, then that many bytes: a verb of lower-case
// letters, a newline and the verb's text (docs/formats/command-channel.md).
#pragma once

#include <cstddef>
#include <string>

constexpr std::size_t kChannelFrameLimit = 64 * 1024;

struct CChannelFrame {
    std::string verb;
    std::string text;
};

std::string EncodeChannelFrame(const std::string& verb, const std::string& text = std::string());

// Collects the bytes of a stream and cuts them into frames.
class CChannelFrameReader {
public:
    enum State {
        NeedMore,    // no whole frame yet
        Ready,       // a frame was taken
        Oversized,   // the next frame is longer than the limit
        Malformed,   // the next frame has no verb
    };

    explicit CChannelFrameReader(std::size_t limit = kChannelFrameLimit) : m_limit(limit) {}

    void Feed(const char* data, std::size_t size) { m_buffer.append(data, size); }
    // After Oversized or Malformed the stream cannot be read on.
    State Next(CChannelFrame& frame);
    // Bytes of a frame not yet whole.
    bool HasPartial() const { return !m_buffer.empty(); }

private:
    std::size_t m_limit;
    std::string m_buffer;
};
