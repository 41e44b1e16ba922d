/*
 * Turns bitmap and icon resources into complete BMP, ICO and CUR file images. ReadDibInfo measures
 * and checks a bitmap, and DibToBmpFile relies on those sizes to place the pixel offset.
 * ParseIconGroup decodes the group directory, and BuildIconFile then collects the images, writes a
 * new directory and appends the image bytes in the same order. Errors go through Fail, which
 * accepts a null error pointer.
 */
#include "platform/base/res_image.h"

namespace {

bool Fail(CString* error, const char* text) {
    if (error) *error = text;
    return false;
}

// Writes the low byte first whatever the host's byte order; bits above the lower 16 are dropped.
void PutU16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiPng = 5;

}  // namespace

bool ReadDibInfo(ResBytes dib, CDibInfo& info, CString* error) {
    CResReader r(dib);
    info = CDibInfo();
    info.headerSize = r.ReadU32();
    if (r.Failed()) return Fail(error, "bitmap shorter than its header");
    if (info.headerSize == 12) {  // core header
        info.width = r.ReadU16();
        info.height = r.ReadI16();
        r.ReadU16();
        info.bitCount = r.ReadU16();
    } else if (info.headerSize >= 40) {
        info.width = int32_t(r.ReadU32());
        info.height = int32_t(r.ReadU32());
        r.ReadU16();
        info.bitCount = r.ReadU16();
        info.compression = r.ReadU32();
    } else {
        return Fail(error, "unknown bitmap header");
    }
    // This must come before the subtractions below: they are unsigned and would wrap if the header
    // were longer than the data.
    if (r.Failed() || info.headerSize > dib.size()) return Fail(error, "bitmap shorter than its header");
    uint32_t colorsUsed = 0;
    if (info.headerSize >= 40) {
        // The colour count lies at byte 32 of the 40-byte header, which the size check above has
        // shown to be present.
        CResReader c(dib, 32);
        colorsUsed = c.ReadU32();
    }
    // INT32_MIN is refused because its magnitude does not fit in an int32_t.
    if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) return Fail(error, "bad bitmap size");
    switch (info.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return Fail(error, "unsupported bitmap depth");
    }
    if (info.compression == kBiPng || info.compression > kBiBitfields) return Fail(error, "unsupported bitmap compression");
    // Core headers use three-byte palette entries, the later ones four-byte entries.
    uint32_t entry = info.headerSize == 12 ? 3 : 4;
    // Up to 8 bits a count of zero means the full table, so 4 bits give 16 colours; at greater
    // depths zero means no table.
    uint64_t colors = info.bitCount <= 8 ? (colorsUsed ? colorsUsed : (1u << info.bitCount)) : colorsUsed;
    if (info.bitCount <= 8 && colors > (1u << info.bitCount)) return Fail(error, "bad colour table size");
    uint64_t palette = colors * entry;
    // With the 40-byte header the three 32-bit colour masks follow it as separate data, so they
    // count as palette bytes.
    if (info.compression == kBiBitfields && info.headerSize == 40) palette += 12;
    if (palette > dib.size() - info.headerSize) return Fail(error, "bitmap colour table runs past the end");
    info.paletteBytes = uint32_t(palette);
    if (info.compression == kBiRgb || info.compression == kBiBitfields) {
        uint64_t rows = info.height < 0 ? uint64_t(-int64_t(info.height)) : uint64_t(info.height);
        // Rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
        // words, so 32 bytes. The 64-bit arithmetic holds even the largest width times height.
        uint64_t stride = ((uint64_t(info.width) * info.bitCount + 31) / 32) * 4;
        if (stride * rows > dib.size() - info.headerSize - palette) return Fail(error, "bitmap bits run past the end");
    } else if ((info.compression == kBiRle8 && info.bitCount != 8) || (info.compression == kBiRle4 && info.bitCount != 4)) {
        return Fail(error, "bad run-length bitmap");
    }
    return true;
}

std::string DibToBmpFile(ResBytes dib, CString* error) {
    CDibInfo info;
    if (!ReadDibInfo(dib, info, error)) return std::string();
    std::string out;
    out.reserve(14 + dib.size());
    out += "BM";
    PutU32(out, uint32_t(14 + dib.size()));
    PutU32(out, 0);
    // The pixel offset counts from the start of the file: a 40-byte header with 256 four-byte
    // colours gives 14 + 40 + 1024 = 1078.
    PutU32(out, 14 + info.headerSize + info.paletteBytes);
    out.append(reinterpret_cast<const char*>(dib.data()), dib.size());
    return out;
}

bool ParseIconGroup(ResBytes group, uint16_t& type, std::vector<CIconDirEntry>& out, CString* error) {
    out.clear();
    CResReader r(group);
    r.ReadU16();
    type = r.ReadU16();
    uint16_t count = r.ReadU16();
    if (r.Failed() || (type != 1 && type != 2)) return Fail(error, "bad icon group header");
    for (uint16_t i = 0; i < count; ++i) {
        CIconDirEntry e;
        if (type == 1) {
            e.width = r.ReadU8();
            e.height = r.ReadU8();
            e.colorCount = r.ReadU8();
            r.ReadU8();
        } else {  // cursor groups hold 16-bit width and height
            e.width = uint8_t(r.ReadU16());
            // The stored height covers the colour rows and the mask rows together, so 64 means a
            // 32-pixel cursor. Both branches consume four bytes, which keeps the fields below
            // aligned for either type.
            e.height = uint8_t(r.ReadU16() / 2);
        }
        e.planes = r.ReadU16();
        e.bitCount = r.ReadU16();
        e.bytes = r.ReadU32();
        e.imageId = r.ReadU16();
        if (r.Failed()) {
            // Entries already read are dropped, so a failed call leaves no partial list.
            out.clear();
            return Fail(error, "icon group runs past the end");
        }
        out.push_back(e);
    }
    return true;
}

std::string BuildIconFile(ResBytes group, const std::function<ResBytes(uint16_t id)>& imageOf, CString* error) {
    uint16_t type = 0;
    std::vector<CIconDirEntry> entries;
    if (!ParseIconGroup(group, type, entries, error)) return std::string();
    if (entries.empty()) {
        Fail(error, "icon group without images");
        return std::string();
    }
    std::vector<ResBytes> images;
    std::vector<uint16_t> hotX, hotY;
    for (const CIconDirEntry& e : entries) {
        ResBytes image = imageOf(e.imageId);
        // An icon keeps its planes and bit count in these two directory fields; a cursor replaces
        // them with the hot spot read from its image.
        uint16_t hx = e.planes, hy = e.bitCount;
        if (type == 2) {
            CResReader h(image);
            hx = h.ReadU16();
            hy = h.ReadU16();
            // An image too short for its hot spot is made empty, so the test below reports it as
            // missing.
            if (h.Failed()) image = ResBytes();
            else image = image.subspan(4);
        }
        if (image.empty()) {
            Fail(error, "icon image missing");
            return std::string();
        }
        images.push_back(image);
        hotX.push_back(hx);
        hotY.push_back(hy);
    }
    std::string out;
    PutU16(out, 0);
    PutU16(out, type);
    PutU16(out, uint16_t(entries.size()));
    // The first image follows the 6-byte header and one 16-byte entry per image: with two images
    // it starts at 38.
    uint64_t offset = 6 + 16 * entries.size();
    uint64_t total = offset;
    for (ResBytes image : images) total += image.size();
    // Checked before writing, since the sizes and offsets below are narrowed to 32 bits.
    if (total > UINT32_MAX) {
        Fail(error, "icon too large");
        return std::string();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const CIconDirEntry& e = entries[i];
        out += char(e.width);
        out += char(e.height);
        out += char(e.colorCount);
        out += char(0);
        PutU16(out, hotX[i]);
        PutU16(out, hotY[i]);
        // The size comes from the image as fetched, not from the group's bytes field, and for a
        // cursor it excludes the four hot spot bytes.
        PutU32(out, uint32_t(images[i].size()));
        PutU32(out, uint32_t(offset));
        offset += images[i].size();
    }
    for (ResBytes image : images) out.append(reinterpret_cast<const char*>(image.data()), image.size());
    return out;
}
