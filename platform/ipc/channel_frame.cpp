/*
 * Turns a verb and its text into length-prefixed bytes and cuts such frames back out of a growing
 * buffer. Bytes leave the buffer only when a whole, well-formed frame is at its front, so a caller
 * feeds what arrived and calls Next until it no longer returns Ready.
 */
#include "platform/ipc/channel_frame.h"

#include <cstdint>

namespace {

bool ValidVerb(const std::string& verb) {
    if (verb.empty() || verb.size() > 16) return false;
    for (char c : verb)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace

std::string EncodeChannelFrame(const std::string& verb, const std::string& text) {
    // The newline counts too: "ack" without text gives 3 + 1 + 0 = 4, so the whole frame takes 8
    // bytes.
    const std::uint32_t length = std::uint32_t(verb.size() + 1 + text.size());
    std::string out;
    out.reserve(4 + length);
    for (int shift = 24; shift >= 0; shift -= 8) out += char((length >> shift) & 0xFF);
    out += verb;
    out += '\n';
    out += text;
    return out;
}

CChannelFrameReader::State CChannelFrameReader::Next(CChannelFrame& frame) {
    if (m_buffer.size() < 4) return NeedMore;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = (length << 8) | std::uint8_t(m_buffer[size_t(i)]);
    // Tested before the body is whole, so the four length bytes alone are enough to refuse a
    // frame.
    if (length > m_limit) return Oversized;
    if (m_buffer.size() - 4 < length) return NeedMore;
    const std::string body = m_buffer.substr(4, length);
    const size_t newline = body.find('\n');
    if (newline == std::string::npos || !ValidVerb(body.substr(0, newline))) return Malformed;
    m_buffer.erase(0, 4 + size_t(length));
    frame.verb = body.substr(0, newline);
    frame.text = body.substr(newline + 1);
    return Ready;
}
