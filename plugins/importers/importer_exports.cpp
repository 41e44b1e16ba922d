// The C entry points of an importer plug-in over its ImageReader. Every exception stops here.
#include "plugins/importers/image_reader.h"

#include <cstring>
#include <new>

namespace imp {

void CopyText(char* target, size_t size, const std::string& text) {
    // There is no room for the terminator, and size - 1 would wrap around.
    if (size == 0) return;
    // For "aé", three bytes, and size 3, n starts at 2, on the second byte of é, and steps back to
    // 1, leaving "a".
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    // Do not cut a UTF-8 sequence in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

namespace {

// An exception must not cross the C boundary, so f runs here and its outcome becomes a result
// code; an ImportError keeps its own.
template <class F>
int32_t Guard(F&& f) {
    try {
        return f();
    } catch (const ImportError& e) {
        return e.code;
    } catch (const std::bad_alloc&) {
        return IMP_ERR_MEMORY;
    } catch (...) {
        return IMP_ERR_INTERNAL;
    }
}

// The handle is the ImageReader pointer that impOpen released, so it converts back to exactly that
// type.
ImageReader* Reader(IMPHANDLE handle) { return reinterpret_cast<ImageReader*>(handle); }

// Whether an ICC profile's data colour space is the one of the pixels delivered: a grey file delivered
// as RGB must not carry its grey profile.
bool ProfileFitsPixels(const std::vector<uint8_t>& icc, const ImageHeader& header) {
    // The colour space signature is the four bytes at offset 16 of the profile, hence 20 at least.
    if (icc.size() < 20) return false;
    const char* space = reinterpret_cast<const char*>(icc.data() + 16);
    switch (header.colorModel) {
    case IMP_MODEL_RGB: return std::memcmp(space, "RGB ", 4) == 0;
    case IMP_MODEL_CMYK: return std::memcmp(space, "CMYK", 4) == 0;
    case IMP_MODEL_LAB: return std::memcmp(space, "Lab ", 4) == 0;
    case IMP_MODEL_BLACK:
    case IMP_MODEL_CYAN:
    case IMP_MODEL_MAGENTA:
    case IMP_MODEL_YELLOW: return header.channels == 1 && std::memcmp(space, "GRAY", 4) == 0;
    case IMP_MODEL_NCOLOR: {
        // "2CLR" .. "FCLR": the digit is the channel count in hexadecimal.
        static const char kDigits[] = "0123456789ABCDEF";
        // The range test comes first because it guards the index into kDigits; 10 channels ask for
        // "ACLR".
        return header.channels >= 2 && header.channels <= 15 && space[0] == kDigits[header.channels] &&
               std::memcmp(space + 1, "CLR", 3) == 0;
    }
    default: return false;
    }
}

}  // namespace
}  // namespace imp

using namespace imp;

extern "C" {

IMP_EXPORT uint32_t impGetVersion(void) { return IMP_VERSION; }

IMP_EXPORT int32_t impGetLibInfo(ImpLibInfo* info) {
    // The caller states the size of its struct; a shorter one would be written past its end.
    if (!info || info->size < sizeof(ImpLibInfo)) return IMP_ERR_INTERNAL;
    const ImporterDefinition& def = ThisImporter();
    info->flags = def.flags;
    CopyText(info->description, sizeof(info->description), def.description);
    return IMP_OK;
}

IMP_EXPORT int32_t impOpen(const ImpSource* source, ImpImageInfo* info, IMPHANDLE* handle) {
    if (!source || source->size < sizeof(ImpSource) || !info || info->size < sizeof(ImpImageInfo) || !handle)
        return IMP_ERR_INTERNAL;
    *handle = 0;
    return Guard([&] {
        // Until release at the end, the unique_ptr deletes the reader on any failure and *handle
        // stays 0.
        std::unique_ptr<ImageReader> reader = ThisImporter().create();
        ImageHeader header = reader->Open(*source);
        Check(header.width >= 1 && header.width <= IMP_MAX_EXTENT && header.height >= 1 &&
                  header.height <= IMP_MAX_EXTENT,
              IMP_ERR_UNSUPPORTED);
        Check(header.channels >= 1 && header.channels <= IMP_MAX_CHANNELS, IMP_ERR_UNSUPPORTED);
        // Done before iccSize is taken, so that size and impGetIccProfile agree when a profile is
        // dropped.
        if (!reader->IccProfile().empty() && !ProfileFitsPixels(reader->IccProfile(), header)) reader->DropIccProfile();
        Check(reader->IccProfile().size() <= 0xFFFFFFFFu, IMP_ERR_UNSUPPORTED);
        info->width = header.width;
        info->height = header.height;
        info->channels = header.channels;
        info->colorModel = header.colorModel;
        info->iccSize = static_cast<uint32_t>(reader->IccProfile().size());
        info->dpi = header.dpi > 0 ? header.dpi : 0;
        info->bandRows = header.bandRows;
        CopyText(info->description, sizeof(info->description), header.description);
        // Decode and the height limit in impDecode read this copy. release comes after it, as
        // copying the header can still throw.
        reader->header = header;
        *handle = reinterpret_cast<IMPHANDLE>(reader.release());
        return IMP_OK;
    });
}

IMP_EXPORT int32_t impGetIccProfile(IMPHANDLE handle, uint8_t* buffer, uint32_t size) {
    if (!handle) return IMP_ERR_INTERNAL;
    const std::vector<uint8_t>& icc = Reader(handle)->IccProfile();
    // The buffer must be given even for an empty profile; size needs to be at least the iccSize
    // impOpen reported.
    if (!buffer || size < icc.size()) return IMP_ERR_INTERNAL;
    if (!icc.empty()) std::memcpy(buffer, icc.data(), icc.size());
    return IMP_OK;
}

IMP_EXPORT int32_t impDecode(IMPHANDLE handle, const ImpRowSink* sink) {
    if (!handle || !sink || sink->size < sizeof(ImpRowSink) || !sink->getRow) return IMP_ERR_INTERNAL;
    return Guard([&] {
        ImageReader* reader = Reader(handle);
        // The stored height bounds the sink: a reader asking for a row beyond it ends in
        // IMP_ERR_INTERNAL.
        reader->Decode(RowSink(*sink, reader->header.height));
        return IMP_OK;
    });
}

// Deletes through the virtual destructor; a handle of 0 does nothing.
IMP_EXPORT void impClose(IMPHANDLE handle) { delete Reader(handle); }

}  // extern "C"
