/*
 * Rebuilds complete BMP and ICO files in memory from resource data, so that Qt's own image readers
 * can decode them. IconFile joins an icon group with its images for both icon loaders; a resource
 * that can't be found ends as a null image or icon.
 */
#include "platform/ui/resource_images.h"

#include "platform/base/res_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

namespace {

std::string IconFile(const CResId& name, const CResourceChain& chain) {
    CResLocation group = chain.Find(CResId(RT_GROUP_ICON), name);
    if (!group) return std::string();
    // The images of a group live in the bundle of the group.
    const CResFile* bundle = group.bundle;
    // An image id that the bundle lacks yields empty bytes for BuildIconFile to deal with.
    return BuildIconFile(group.Data(), [bundle](uint16_t id) {
        const CResEntry* e = bundle->Find(CResId(RT_ICON), CResId(id));
        return e ? bundle->Data(*e) : ResBytes();
    });
}

}  // namespace

QImage LoadResBitmap(const CResId& name, const CResourceChain& chain) {
    std::string bmp = DibToBmpFile(chain.FindData(CResId(RT_BITMAP), name));
    if (bmp.empty()) return QImage();
    // fromRawData doesn't copy, so bmp must live until fromData has decoded it; the returned image
    // has its own pixels.
    return QImage::fromData(QByteArray::fromRawData(bmp.data(), qsizetype(bmp.size())), "BMP");
}

QIcon LoadResIcon(const CResId& name, const CResourceChain& chain) {
    std::string ico = IconFile(name, chain);
    QIcon icon;
    if (ico.empty()) return icon;
    QByteArray bytes(ico.data(), qsizetype(ico.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    // An image that fails to decode is left out and the other sizes are still added.
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QImage LoadResIconImage(const CResId& name, const CResourceChain& chain) {
    std::string ico = IconFile(name, chain);
    if (ico.empty()) return QImage();
    return QImage::fromData(QByteArray::fromRawData(ico.data(), qsizetype(ico.size())), "ICO");
}
