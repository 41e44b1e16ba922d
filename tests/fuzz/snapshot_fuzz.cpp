// Fuzz target: arbitrary bytes as a stored snapshot, checked and, when sound, decoded.
#include "app/snapshot_store.h"
#include "tests/fuzz/fuzz_target.h"

#include <QBuffer>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CSnapshotStamp stamp;
    int width = 0, height = 0;
    // Decoding runs only for bytes the check accepts, so the image loader sees what the check lets
    // through. Whether the decode succeeds does not matter.
    if (!ParseSnapshotFile(bytes, &stamp, &width, &height)) return 0;
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), qsizetype(bytes.size()), "PNG");
    return 0;
}

namespace {

// Builds a PNG chunk: length, type, data and checksum, with both numbers high byte first. The
// length counts the data alone, while the checksum covers type and data. Sixteen bytes of data
// give the length bytes 0, 0, 0, 16.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    const auto length = std::uint32_t(data.size());
    for (int shift : {24, 16, 8, 0}) out += char((length >> shift) & 0xFF);
    const std::string body = type + data;
    out += body;
    const std::uint32_t crc = PngCrc32(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    for (int shift : {24, 16, 8, 0}) out += char((crc >> shift) & 0xFF);
    return out;
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        QImage image(7, 5, format);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        std::string bytes = png.toStdString();
        // Offset 33 is just behind the 8-byte signature and the 25-byte IHDR chunk, so the texts
        // come before the pixels. In iTXt the five zeros end the keyword, give the compression
        // flag and method, and end an empty language tag and an empty translated keyword. They are
        // added as characters because a literal would stop at the first zero.
        bytes.insert(33, Chunk("iTXt", std::string("Source") + '\0' + '\0' + '\0' + '\0' + '\0' + "/img/a.tif") +
                             Chunk("tEXt", std::string("Source-Size") + '\0' + "1234") +
                             Chunk("tEXt", std::string("Source-Time") + '\0' + "1700000000"));
        seeds.push_back(bytes);
    }
    return seeds;
}
