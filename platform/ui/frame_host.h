// The Qt widgets of frame windows, internal to the framework: the main window of a frame, its
// client area (which lays out the bars the system draws itself and the pane, as the frame's
// RecalcLayout does), and the client of an MDI frame (whose background its window may erase).
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QMdiArea>

class CFrameClient : public QWidget {
    Q_OBJECT
public:
    explicit CFrameClient(QWidget* parent);
    // Bars in creation order take their edge strips; the pane (id AFX_IDW_PANE_FIRST) takes the rest.
    void Layout();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

class CFrameHost : public QMainWindow {
    Q_OBJECT
public:
    explicit CFrameHost(QWidget* parent, bool child);
    ~CFrameHost() override;
    CFrameClient* Client() const { return m_client; }

protected:
    void changeEvent(QEvent* e) override;

private:
    CFrameClient* m_client;
};

class CMdiClientArea : public QMdiArea {
    Q_OBJECT
public:
    explicit CMdiClientArea(QWidget* parent);

protected:
    bool viewportEvent(QEvent* e) override;

private:
    QImage m_backing;
};
