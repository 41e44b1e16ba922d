// Bitmaps and icons of a resource bundle as the files image readers understand: a bitmap resource
// is a device-independent bitmap without its file header; an icon or cursor is a group directory
// whose entries name the images by id.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_reader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CDibInfo {
    int32_t width = 0;
    int32_t height = 0;        // negative: top-down rows
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t headerSize = 0;
    uint32_t paletteBytes = 0; // colour table (and bit-field masks) after the header
};

// Checks a packed DIB (header, colour table, bits) against its size.
bool ReadDibInfo(ResBytes dib, CDibInfo& info, CString* error = nullptr);
// The packed DIB with a BMP file header in front; empty when the DIB does not check.
std::string DibToBmpFile(ResBytes dib, CString* error = nullptr);

struct CIconDirEntry {
    uint8_t width = 0, height = 0, colorCount = 0;
    uint16_t planes = 0, bitCount = 0;   // for cursors: the hot spot x and y
    uint32_t bytes = 0;
    uint16_t imageId = 0;
};

// type 1 icon, 2 cursor.
bool ParseIconGroup(ResBytes group, uint16_t& type, std::vector<CIconDirEntry>& out, CString* error = nullptr);

// An .ico (or .cur) file from a group, each image fetched by id through imageOf (RT_ICON or
// RT_CURSOR data; empty when missing). Cursor images begin with their hot spot, which moves into
// the directory. Empty when the group or an image does not check.
std::string BuildIconFile(ResBytes group, const std::function<ResBytes(uint16_t id)>& imageOf,
                          CString* error = nullptr);
