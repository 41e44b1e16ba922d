/*
 * Copies a file by way of a temporary neighbour and a rename, and deletes one by moving it to the
 * trash. Both functions check their arguments first, then ask the operator, and change the disk
 * only after that.
 */
#include "dialogs/shell_file_ops.h"

#include "platform/base/cstring.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_format.h"
#include "resources/qvui7/profile_sheet_ids.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

bool Confirm(unsigned stringId, const char* path) {
    CString text;
    AfxFormatString1(text, stringId, SplitFileName(path).c_str());
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

BOOL ShellCopyFile(const char* source, const char* destination, BOOL withoutConfirmation) {
    if (!source || !*source || !destination || !*destination) return FALSE;
    const QString from = QString::fromUtf8(source), to = QString::fromUtf8(destination);
    if (!QFileInfo(from).isFile()) return FALSE;
    // A file is not copied onto itself. canonicalFilePath is empty for a missing file, so a new
    // destination cannot match the existing source.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath()) return FALSE;
    if (QFileInfo::exists(to) && !withoutConfirmation && !Confirm(IDS_PROFILE_REPLACE, destination)) return FALSE;
    const QString temp = to + QStringLiteral(".part~");
    // QFile::copy does not overwrite, so a part file left by an interrupted copy would make this
    // one fail.
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) return FALSE;
    if (std::rename(temp.toLocal8Bit().constData(), destination) != 0) {
        QFile::remove(temp);
        return FALSE;
    }
    return TRUE;
}

BOOL ShellDeleteFile(const char* path, BOOL withoutConfirmation) {
    if (!path || !*path || !QFileInfo(QString::fromUtf8(path)).isFile()) return FALSE;
    if (!withoutConfirmation && !Confirm(IDS_PROFILE_DELETE, path)) return FALSE;
    QFile file(QString::fromUtf8(path));
    return file.moveToTrash() ? TRUE : FALSE;
}
