// A small importer for the tests of the host's importer layer, built in several forms (right interface,
// another interface, a version below 0x100, an entry point missing). Its "file" is a text of six numbers:
// width, height, channels, colour model, profile size and the row at which decoding fails (-1: none),
// read again at every open. Options (when given) replace the width by their second word; 0 is refused.
// Pixel (x, y) channel c is (7x + 13y + 29c) mod 256.
#include "plugins/sdk/importer.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifndef FIXTURE_VERSION
#define FIXTURE_VERSION IMP_VERSION
#endif

namespace {

struct Image {
    long width, height, channels, model, icc, failRow;
};

int g_decodes = 0;

bool Parse(const char* text, size_t size, Image& image) {
    std::string s(text, size);
    return std::sscanf(s.c_str(), "%ld %ld %ld %ld %ld %ld", &image.width, &image.height, &image.channels, &image.model,
                       &image.icc, &image.failRow) == 6;
}

}  // namespace

extern "C" {

IMP_EXPORT int fixtureDecodeCount() { return g_decodes; }

IMP_EXPORT uint32_t impGetVersion(void) { return FIXTURE_VERSION; }

IMP_EXPORT int32_t impGetLibInfo(ImpLibInfo* info) {
    std::strcpy(info->description, "Fixture image");
    info->flags = 0;
    return IMP_OK;
}

IMP_EXPORT int32_t impOpen(const ImpSource* source, ImpImageInfo* info, IMPHANDLE* handle) {
    Image image{};
    if (source->data) {
        if (!Parse(reinterpret_cast<const char*>(source->data), size_t(source->dataSize), image)) return IMP_ERR_READ;
    } else {
        std::FILE* f = source->path ? std::fopen(source->path, "rb") : nullptr;
        if (!f) return IMP_ERR_OPEN;
        char text[256] = {};
        size_t n = std::fread(text, 1, sizeof(text) - 1, f);
        std::fclose(f);
        if (!Parse(text, n, image)) return IMP_ERR_READ;
    }
    if (source->parms) {
        uint32_t width;
        std::memcpy(&width, source->parms + 4, 4);
        if (width == 0) return IMP_ERR_PARMS;
        image.width = width;
    }
    info->width = uint32_t(image.width);
    info->height = uint32_t(image.height);
    info->channels = uint32_t(image.channels);
    info->colorModel = int32_t(image.model);
    info->iccSize = uint32_t(image.icc);
    info->dpi = 150;
    std::strcpy(info->description, "Fixture, test pattern");
    *handle = reinterpret_cast<IMPHANDLE>(new Image(image));
    return IMP_OK;
}

IMP_EXPORT int32_t impGetIccProfile(IMPHANDLE handle, uint8_t* buffer, uint32_t size) {
    const Image* image = reinterpret_cast<const Image*>(handle);
    for (uint32_t i = 0; i < size && i < uint32_t(image->icc); ++i) buffer[i] = uint8_t(i * 3 + 1);
    return IMP_OK;
}

#ifndef FIXTURE_NO_DECODE
IMP_EXPORT int32_t impDecode(IMPHANDLE handle, const ImpRowSink* sink) {
    const Image* image = reinterpret_cast<const Image*>(handle);
    ++g_decodes;
    for (long y = 0; y < image->height; ++y) {
        if (y == image->failRow) return IMP_ERR_READ;
        uint8_t* row = sink->getRow(sink->context, uint32_t(y));
        if (!row) return IMP_ERR_ROW;
        for (long x = 0; x < image->width; ++x)
            for (long c = 0; c < image->channels; ++c) row[x * image->channels + c] = uint8_t(7 * x + 13 * y + 29 * c);
    }
    return IMP_OK;
}
#endif

IMP_EXPORT void impClose(IMPHANDLE handle) { delete reinterpret_cast<Image*>(handle); }
}
