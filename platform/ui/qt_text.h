// Conversions between the system's UTF-8 texts and Qt's.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <QRect>
#include <QString>

// Converts strings as UTF-8 and rectangles by corner and size.
inline QString ToQString(const CString& s) { return QString::fromUtf8(s.c_str(), s.GetLength()); }
inline QString ToQString(const char* s) { return QString::fromUtf8(s ? s : ""); }
inline CString FromQString(const QString& s) { return CString(s.toUtf8().toStdString()); }
inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
// QRect::right() is left + width - 1, so the edge is built from the width: left 10, width 5 gives
// right 15.
inline CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
