// The snapshot store: one PNG file per image file and kind in the configuration folder's "snapshots",
// stamped with the image's path, size and modification time in text chunks
// (docs/formats/snapshots.md). The album program writes the files; this side only reads them. Every
// function here is safe on any thread.
#pragma once

#include <cstdint>
#include <string>

class QImage;

struct CSnapshotStamp {
    std::string path;        // absolute, clean, UTF-8
    std::int64_t size = -1;  // bytes
    std::int64_t mtime = 0;  // whole seconds since 1970-01-01 UTC

    bool operator==(const CSnapshotStamp&) const = default;
};

// Largest stored picture and file the store reads.
constexpr int kMaxSnapshotEdge = 4096;
constexpr std::int64_t kMaxSnapshotFileBytes = 64 * 1024 * 1024;

// The form of a path the store is keyed by: absolute and without "." and ".." parts.
std::string SnapshotKeyPath(const std::string& path);
// <configuration folder>/snapshots
std::string SnapshotStoreFolder();
// The file holding the picture of kind for path (any form of the path).
std::string SnapshotFilePath(const std::string& path, int kind);

// The stamp of the image file as it is now; false when it cannot be read.
bool StampOfFile(const std::string& path, CSnapshotStamp* stamp);

// Checks a stored file's bytes (signature, every chunk's length and CRC, the header, the end chunk)
// and reads its stamp and picture size. False for anything damaged or without a complete stamp.
bool ParseSnapshotFile(const std::string& bytes, CSnapshotStamp* stamp, int* width, int* height);

// The stamp of the stored picture of kind for path; false without a sound file for that path.
bool ReadStoredStamp(const std::string& path, int kind, CSnapshotStamp* stamp);
// The stored picture of kind for path as 32-bit RGB, with its stamp; false without a sound file
// for that path.
bool ReadStoredPicture(const std::string& path, int kind, QImage* picture, CSnapshotStamp* stamp);

// The CRC-32 of PNG chunks (type and data).
std::uint32_t PngCrc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0);
