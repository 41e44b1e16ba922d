// Screenshots for reviewers: windows settle first, then side-by-side windows are saved as one picture.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <initializer_list>

// Lets shown windows settle (placement, first paint) before they are grabbed.
inline void SettleWindows() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// The windows as they stand on the screen, on a dark grey field, saved as folder/name.
inline bool SaveWindowsShot(std::initializer_list<QWidget*> windows, const char* folder, const char* name) {
    QRect all;
    for (QWidget* w : windows) all |= w->frameGeometry();
    QImage shot(all.size(), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    for (QWidget* w : windows) painter.drawImage(w->geometry().topLeft() - all.topLeft(), w->grab().toImage());
    painter.end();
    QDir().mkpath(folder);
    return shot.save(QDir(folder).filePath(name));
}
