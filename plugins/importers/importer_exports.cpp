// The C entry points of an importer plug-in over its ImageReader. Every exception stops here.
#include "plugins/importers/image_reader.h"

#include <cstring>
#include <new>

namespace imp {

void CopyText(char* target, size_t size, const std::string& text) {
    if (size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    // Do not cut a UTF-8 sequence in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

namespace {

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

ImageReader* Reader(IMPHANDLE handle) { return reinterpret_cast<ImageReader*>(handle); }

}  // namespace
}  // namespace imp

using namespace imp;

extern "C" {

IMP_EXPORT uint32_t impGetVersion(void) { return IMP_VERSION; }

IMP_EXPORT int32_t impGetLibInfo(ImpLibInfo* info) {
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
        std::unique_ptr<ImageReader> reader = ThisImporter().create();
        ImageHeader header = reader->Open(*source);
        Check(header.width >= 1 && header.width <= IMP_MAX_EXTENT && header.height >= 1 &&
                  header.height <= IMP_MAX_EXTENT,
              IMP_ERR_UNSUPPORTED);
        Check(header.channels >= 1 && header.channels <= IMP_MAX_CHANNELS, IMP_ERR_UNSUPPORTED);
        Check(reader->IccProfile().size() <= 0xFFFFFFFFu, IMP_ERR_UNSUPPORTED);
        info->width = header.width;
        info->height = header.height;
        info->channels = header.channels;
        info->colorModel = header.colorModel;
        info->iccSize = static_cast<uint32_t>(reader->IccProfile().size());
        info->dpi = header.dpi > 0 ? header.dpi : 0;
        CopyText(info->description, sizeof(info->description), header.description);
        reader->header = header;
        *handle = reinterpret_cast<IMPHANDLE>(reader.release());
        return IMP_OK;
    });
}

IMP_EXPORT int32_t impGetIccProfile(IMPHANDLE handle, uint8_t* buffer, uint32_t size) {
    if (!handle) return IMP_ERR_INTERNAL;
    const std::vector<uint8_t>& icc = Reader(handle)->IccProfile();
    if (!buffer || size < icc.size()) return IMP_ERR_INTERNAL;
    if (!icc.empty()) std::memcpy(buffer, icc.data(), icc.size());
    return IMP_OK;
}

IMP_EXPORT int32_t impDecode(IMPHANDLE handle, const ImpRowSink* sink) {
    if (!handle || !sink || sink->size < sizeof(ImpRowSink) || !sink->getRow) return IMP_ERR_INTERNAL;
    return Guard([&] {
        ImageReader* reader = Reader(handle);
        reader->Decode(RowSink(*sink, reader->header.height));
        return IMP_OK;
    });
}

IMP_EXPORT void impClose(IMPHANDLE handle) { delete Reader(handle); }

}  // extern "C"
