// Files of the snapshot store as the album program writes them: a PNG with the stamp's text chunks
// right after the header.
#pragma once

#include "app/snapshot_store.h"
#include "tests/support/temp_dir.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

// Builds one PNG chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data; both numbers are stored high byte first, so a length of 13 becomes 0, 0,
// 0, 13.
inline std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    const auto length = std::uint32_t(data.size());
    for (int shift : {24, 16, 8, 0}) out += char((length >> shift) & 0xFF);
    const std::string body = type + data;
    out += body;
    const std::uint32_t crc = PngCrc32(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    for (int shift : {24, 16, 8, 0}) out += char((crc >> shift) & 0xFF);
    return out;
}

inline std::string PngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The stamp's chunks as the album program writes them, right after the header.
inline std::string StampChunks(const CSnapshotStamp& stamp) {
    // The five zero bytes of iTXt end the keyword, say "not compressed" in two bytes, and end an
    // empty language and an empty translated keyword. They are added as single characters because
    // a string literal would stop at the first zero.
    return Chunk("iTXt", std::string("Source") + '\0' + '\0' + '\0' + '\0' + '\0' + stamp.path) +
           Chunk("tEXt", std::string("Source-Size") + '\0' + std::to_string(stamp.size)) +
           Chunk("tEXt", std::string("Source-Time") + '\0' + std::to_string(stamp.mtime));
}

// The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13, CRC 4.
inline constexpr std::size_t kAfterHeader = 8 + 25;

inline std::string StoreFileBytes(const QImage& picture, const CSnapshotStamp& stamp) {
    std::string png = PngOf(picture);
    return png.insert(kAfterHeader, StampChunks(stamp));
}

inline void WriteStoreFile(const std::string& imagePath, int kind, const std::string& bytes) {
    // Does nothing when the folder is already there, so a test can write several times.
    std::filesystem::create_directories(SnapshotStoreFolder());
    WriteWholeFile(SnapshotFilePath(imagePath, kind), bytes);
}

inline CSnapshotStamp StampOf(const std::string& path) {
    CSnapshotStamp stamp;
    // An ASSERT can't be used in a function that returns a value, so a failure is noted and an
    // unfilled stamp goes back.
    EXPECT_TRUE(StampOfFile(path, &stamp)) << path;
    return stamp;
}
