/*
 * Hands out shared cursors, standard shapes by number and resource cursors by name, from one
 * cache. A resource cursor is built on first use: its group and images are joined into an icon
 * file in memory, the hot spot is read from the directory, and Qt decodes the picture. Callers
 * must not delete the result, since later calls return the same pointer.
 */
#include "platform/ui/cursors.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_image.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <map>
#include <string>

namespace {

std::map<std::string, QCursor*>& Cache() {
    // Allocated and never freed, so no cursor is destroyed during static cleanup at exit.
    static auto* cache = new std::map<std::string, QCursor*>;
    return *cache;
}

}  // namespace

HCURSOR AfxLoadStandardCursor(unsigned idc) {
    static const std::map<unsigned, Qt::CursorShape> shapes = {
        {IDC_ARROW, Qt::ArrowCursor},      {IDC_IBEAM, Qt::IBeamCursor},     {IDC_WAIT, Qt::WaitCursor},
        {IDC_CROSS, Qt::CrossCursor},      {IDC_UPARROW, Qt::UpArrowCursor}, {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor}, {IDC_SIZENS, Qt::SizeVerCursor},
        {IDC_SIZEALL, Qt::SizeAllCursor},  {IDC_NO, Qt::ForbiddenCursor},    {IDC_HAND, Qt::PointingHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor}, {IDC_HELP, Qt::WhatsThisCursor},
    };
    auto shape = shapes.find(idc);
    if (shape == shapes.end()) return nullptr;
    // The prefix keeps a standard number apart from a resource of the same name, as in "std:32512"
    // and "res:32512".
    QCursor*& slot = Cache()["std:" + std::to_string(idc)];
    if (!slot) slot = new QCursor(shape->second);
    return slot;
}

HCURSOR AfxLoadResCursor(const CResId& name) {
    std::string key = "res:" + std::string(name.ToString().c_str());
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
    const CResourceChain& chain = AfxGetResourceChain();
    ResBytes group = chain.FindData(CResId(RT_GROUP_CURSOR), name);
    // Failures are not cached, so a later call searches again.
    if (group.empty()) return nullptr;
    std::string file = BuildIconFile(group, [&chain](uint16_t id) { return chain.FindData(CResId(RT_CURSOR), CResId(id)); });
    // The file's first directory entry holds the hot spot in its planes and bit-count fields.
    if (file.size() < 6 + 16) return nullptr;
    auto u16 = [&file](size_t at) { return int(uint8_t(file[at])) | (int(uint8_t(file[at + 1])) << 8); };
    // The fields lie 4 and 6 bytes into the entry, thus at file offsets 10 and 12.
    int hotX = u16(6 + 4), hotY = u16(6 + 6);
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(file.data()), int(file.size()), "CUR");
    if (image.isNull()) image = QImage::fromData(reinterpret_cast<const uchar*>(file.data()), int(file.size()), "ICO");
    if (image.isNull()) return nullptr;
    auto* cursor = new QCursor(QPixmap::fromImage(image), hotX, hotY);
    Cache()[key] = cursor;
    return cursor;
}
