// Frames cut out of a byte stream however it arrives, and the two ways a stream is unreadable.
#include "platform/ipc/channel_frame.h"

#include <gtest/gtest.h>

// Feeds encoded frames to CChannelFrameReader in pieces and checks what Next makes of them. A
// frame is a four-byte length, high byte first, followed by that many bytes of body holding a verb
// and a text. Feed only adds bytes; Next is then called until it no longer answers Ready, since
// one piece may complete several frames or none.
TEST(ChannelFrame, FramesComeWholeHoweverTheBytesArrive) {
    const std::string stream = EncodeChannelFrame("execute", "[quit()]") + EncodeChannelFrame("ack") +
                               EncodeChannelFrame("data", "Update\n/a b\n");
    for (size_t step : {size_t(1), size_t(3), stream.size()}) {
        CChannelFrameReader reader;
        std::vector<CChannelFrame> frames;
        for (size_t at = 0; at < stream.size(); at += step) {
            // The last piece may be shorter than the step, so it is cut to the bytes that remain.
            reader.Feed(stream.data() + at, std::min(step, stream.size() - at));
            CChannelFrame frame;
            while (reader.Next(frame) == CChannelFrameReader::Ready) frames.push_back(frame);
        }
        ASSERT_EQ(frames.size(), 3u) << "step " << step;
        EXPECT_EQ(frames[0].verb, "execute");
        EXPECT_EQ(frames[0].text, "[quit()]");
        EXPECT_EQ(frames[1].verb, "ack");
        EXPECT_EQ(frames[1].text, "");
        EXPECT_EQ(frames[2].text, "Update\n/a b\n");
        // Nothing may be left over once the last frame is taken, or a time-out on partial frames
        // would strike an idle connection.
        EXPECT_FALSE(reader.HasPartial());
    }
}

TEST(ChannelFrame, OversizedAndMalformedFramesStopTheStream) {
    struct Case {
        std::string bytes;
        CChannelFrameReader::State state;
    };
    const std::string big(4, '\0');
    // The second case announces 0x00100000 bytes, far over the limit of 100, and is refused on its
    // four bytes alone. The last announces 9 and brings 3, which is no error but a reason to wait.
    const Case cases[] = {
        {EncodeChannelFrame("execute", std::string(101, 'x')), CChannelFrameReader::Oversized},
        // The length alone decides: no need to wait for the body.
        {std::string("\x00\x10\x00\x00", 4), CChannelFrameReader::Oversized},
        {std::string("\x00\x00\x00\x03" "abc", 7), CChannelFrameReader::Malformed},
        {std::string("\x00\x00\x00\x04" "Ab\nc", 8), CChannelFrameReader::Malformed},
        {std::string("\x00\x00\x00\x01" "\n", 5), CChannelFrameReader::Malformed},
        {std::string("\x00\x00\x00\x09" "ack", 7), CChannelFrameReader::NeedMore},
    };
    for (const Case& c : cases) {
        CChannelFrameReader reader(100);
        reader.Feed(c.bytes.data(), c.bytes.size());
        CChannelFrame frame;
        EXPECT_EQ(reader.Next(frame), c.state) << testing::PrintToString(c.bytes);
    }
}
