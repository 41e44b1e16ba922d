// Helpers of the importer tests: load a real importer plug-in from the build's plug-in folder, open a
// file through it, and read its pixels back.
#pragma once

#include "platform/image/bitim_base.h"
#include "platform/image/imp_lib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline std::unique_ptr<CImpLib> LoadImporter(const char* dll) {
    std::uint16_t status = 260;
    auto lib = std::make_unique<CImpLib>(nullptr, &status, dll);
    EXPECT_NE(status, 0) << dll << ": " << lib->GetLoadError().c_str();
    return lib;
}

// All rows of an open bitmap, one after the other; empty when a row is missing.
inline std::vector<std::uint8_t> ReadPixels(CImpLibBitim& bitmap) {
    std::vector<std::uint8_t> pixels;
    const size_t rowBytes = size_t(bitmap.GetWidth()) * size_t(bitmap.GetBytesPerPixel());
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const BYTE* row = bitmap.GetRowAddress(y);
        if (!row) return {};
        pixels.insert(pixels.end(), row, row + rowBytes);
    }
    return pixels;
}

// Opens, reads every row and closes; the bytes, or empty with the bitmap's error on failure.
inline std::vector<std::uint8_t> DecodeAll(CImpLibBitim& bitmap) {
    if (!bitmap.OpenBits()) return {};
    std::vector<std::uint8_t> pixels = ReadPixels(bitmap);
    bitmap.CloseBits();
    return pixels;
}

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Bytes standing for an embedded profile: only the data colour space of the header is filled in.
inline std::vector<std::uint8_t> FakeProfile(const char* space, size_t size = 32) {
    std::vector<std::uint8_t> out(size);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (size_t i = 0; i < 4 && 16 + i < size; ++i) out[16 + i] = static_cast<std::uint8_t>(space[i]);
    return out;
}
