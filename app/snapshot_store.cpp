/*
 * Finds, checks and reads the stored PNG files. A path is normalised and hashed into a file name,
 * the file is read whole, and ParseSnapshotFile walks its chunks to collect the stamp without
 * decoding pixels. The stamp's path is then compared with the one asked for, because the name
 * alone does not prove whose picture it is. Only ReadStoredPicture goes on to decode, after all
 * those checks have passed.
 */
#include "app/snapshot_store.h"

#include "platform/base/config_folder.h"

#include <QImage>

#include <sys/stat.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr const char* kKeyPath = "Source";
constexpr const char* kKeySize = "Source-Size";
constexpr const char* kKeyTime = "Source-Time";

// PNG stores its numbers with the most significant byte first.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The 64-bit FNV-1a hash, which names the store files. A change here would make the files already
// stored impossible to find.
std::uint64_t Fnv1a64(const std::string& text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The whole text must be one number in range: an empty text, "12x", " 12" and "+12" all fail. The
// value may already be written when the result is false, as with "12x".
bool ParseInt64(const std::string& text, std::int64_t* value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// tEXt: keyword NUL Latin-1 text.
bool ReadText(const std::string& data, std::string* key, std::string* value) {
    const std::size_t nul = data.find('\0');
    // PNG allows keywords of 1 to 79 bytes.
    if (nul == std::string::npos || nul == 0 || nul > 79) return false;
    *key = data.substr(0, nul);
    *value = QString::fromLatin1(data.data() + nul + 1, qsizetype(data.size() - nul - 1)).toStdString();
    return true;
}

// iTXt: keyword NUL, compression flag, method, language NUL, translated keyword NUL, UTF-8 text.
// Compressed text is not part of the format.
bool ReadInternationalText(const std::string& data, std::string* key, std::string* value) {
    const std::size_t nul = data.find('\0');
    if (nul == std::string::npos || nul == 0 || nul > 79 || data.size() < nul + 3) return false;
    if (data[nul + 1] != 0) return false;
    // Skips the compression flag and method bytes, which may themselves be 0 and would be taken
    // for the end of the language.
    const std::size_t language = data.find('\0', nul + 3);
    if (language == std::string::npos) return false;
    const std::size_t translated = data.find('\0', language + 1);
    if (translated == std::string::npos) return false;
    *key = data.substr(0, nul);
    *value = data.substr(translated + 1);
    return true;
}

// Sets a bit in found for each part read: 1 path, 2 size, 4 time. Other keywords are ignored.
void TakeStampText(const std::string& key, const std::string& value, CSnapshotStamp* stamp, int* found) {
    if (key == kKeyPath) {
        stamp->path = value;
        *found |= 1;
    } else if (key == kKeySize && ParseInt64(value, &stamp->size) && stamp->size >= 0) {
        *found |= 2;
    } else if (key == kKeyTime && ParseInt64(value, &stamp->mtime)) {
        *found |= 4;
    }
}

bool ReadFileLimited(const std::string& file, std::string* bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (ec || size > std::uintmax_t(kMaxSnapshotFileBytes)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes->resize(std::size_t(size));
    in.read(bytes->data(), std::streamsize(size));
    // A file that shrank after its size was taken gives a short read and fails.
    return std::size_t(in.gcount()) == size;
}

}  // namespace

// Table-driven, one byte at a time. The inversions at both ends cancel between calls, so passing
// an earlier result as crc continues over the next piece of data.
std::uint32_t PngCrc32(const unsigned char* data, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Works on the text alone: "/a/./b/../c.jpg" becomes "/a/c.jpg", and symbolic links are not
// resolved, so two links to one image have separate keys. If no absolute form can be made, the
// path is normalised as given.
std::string SnapshotKeyPath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    return absolute.lexically_normal().string();
}

std::string SnapshotStoreFolder() { return GetConfigFolder().str() + "/snapshots"; }

// The name is 16 hex digits, a dash, a letter and ".png", 22 characters in all. Every kind other
// than 1 gets 's'.
std::string SnapshotFilePath(const std::string& path, int kind) {
    char name[40];
    std::snprintf(name, sizeof name, "%016llx-%c.png", static_cast<unsigned long long>(Fnv1a64(SnapshotKeyPath(path))),
                  kind == 1 ? 't' : 's');
    return SnapshotStoreFolder() + "/" + name;
}

// Its path has the same form as the key path, so the result can be compared directly with a stored
// stamp. Folders and other things that are not regular files fail.
bool StampOfFile(const std::string& path, CSnapshotStamp* stamp) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    stamp->path = SnapshotKeyPath(path);
    stamp->size = std::int64_t(info.st_size);
    stamp->mtime = std::int64_t(info.st_mtime);
    return true;
}

// Sets stamp only on success, but width and height as soon as the header is accepted, so they mean
// nothing when the result is false.
bool ParseSnapshotFile(const std::string& bytes, CSnapshotStamp* stamp, int* width, int* height) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 8 || !std::equal(kPngSignature, kPngSignature + 8, data)) return false;
    CSnapshotStamp read;
    int found = 0;
    bool header = false, end = false;
    std::size_t pos = 8;
    while (!end) {
        // 12 bytes are the length, type and CRC around a chunk's data. pos never passes size, so
        // the subtraction cannot wrap.
        if (size - pos < 12) return false;
        const std::uint32_t length = BigEndian32(data + pos);
        // Compared against what is left rather than by adding to pos, so a huge length cannot
        // overflow.
        if (length > size - pos - 12) return false;
        const unsigned char* type = data + pos + 4;
        const unsigned char* body = type + 4;
        // The CRC covers the type and the data but not the length field, and is stored right after
        // the data.
        if (PngCrc32(type, length + 4) != BigEndian32(body + length)) return false;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (!header && name != "IHDR") return false;
        if (name == "IHDR") {
            if (header || length != 13) return false;
            const std::uint32_t w = BigEndian32(body), h = BigEndian32(body + 4);
            if (w == 0 || h == 0 || w > std::uint32_t(kMaxSnapshotEdge) || h > std::uint32_t(kMaxSnapshotEdge)) return false;
            *width = int(w);
            *height = int(h);
            header = true;
        } else if (name == "tEXt" || name == "iTXt") {
            const std::string chunk(reinterpret_cast<const char*>(body), length);
            std::string key, value;
            const bool ok = name == "tEXt" ? ReadText(chunk, &key, &value) : ReadInternationalText(chunk, &key, &value);
            // A text chunk that cannot be split is skipped, not an error; the file fails later
            // only if part of the stamp is still missing. Other chunk types need just a correct
            // length and CRC.
            if (ok) TakeStampText(key, value, &read, &found);
        } else if (name == "IEND") {
            end = true;
        }
        pos += std::size_t(length) + 12;
    }
    // 7 is 1 + 2 + 4: path, size and time were all found.
    if (found != 7) return false;
    *stamp = read;
    return true;
}

// Reads and checks the whole file but decodes no pixels, which makes it the cheaper call when only
// the stamp matters.
bool ReadStoredStamp(const std::string& path, int kind, CSnapshotStamp* stamp) {
    std::string bytes;
    int width = 0, height = 0;
    CSnapshotStamp read;
    if (!ReadFileLimited(SnapshotFilePath(path, kind), &bytes) || !ParseSnapshotFile(bytes, &read, &width, &height))
        return false;
    // Another file whose name falls on the same store file.
    if (read.path != SnapshotKeyPath(path)) return false;
    *stamp = read;
    return true;
}

bool ReadStoredPicture(const std::string& path, int kind, QImage* picture, CSnapshotStamp* stamp) {
    std::string bytes;
    int width = 0, height = 0;
    CSnapshotStamp read;
    if (!ReadFileLimited(SnapshotFilePath(path, kind), &bytes) || !ParseSnapshotFile(bytes, &read, &width, &height))
        return false;
    if (read.path != SnapshotKeyPath(path)) return false;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), qsizetype(bytes.size()), "PNG")) return false;
    // The decoded picture must have the size that the checked header promised.
    if (image.width() != width || image.height() != height) return false;
    *picture = image.convertToFormat(QImage::Format_RGB32);
    *stamp = read;
    return !picture->isNull();
}
