/*
 * Places a caller's panel in a Qt file dialog and connects the two in both directions: the
 * dialog's signals reach the panel's callbacks, and m_goToFolder lets the panel steer the dialog.
 * The host must not outlive the panel or it would clear a dead object.
 */
#include "platform/ui/file_dialog_panel.h"

#include "platform/ui/modal_script.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLineEdit>

CFileDialogPanelHost::CFileDialogPanelHost(QFileDialog& dialog, CFileDialogPanel& panel) : m_panel(panel) {
    CWnd* wnd = panel.CreatePanel(&dialog);
    QWidget* widget = wnd ? wnd->GetSafeHwnd() : nullptr;
    // Without a window the host does nothing more, and m_goToFolder stays empty.
    if (!widget) return;
    // The non-native dialog lays itself out in a grid; the panel takes a column of its own on the right.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        widget->setMinimumSize(widget->size());
        grid->addWidget(widget, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    }
    CFileDialogPanel* target = &panel;
    // Every move of the dialog, by the operator or by setDirectory, sets the model's root.
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        // The panel's widget is the context object, so Qt drops the connection when that widget is
        // destroyed.
        QObject::connect(model, &QFileSystemModel::rootPathChanged, widget,
                         [target](const QString& folder) { target->OnFolderChange(FromQString(folder)); });
    } else {
        QObject::connect(&dialog, &QFileDialog::directoryEntered, widget,
                         [target](const QString& folder) { target->OnFolderChange(FromQString(folder)); });
    }
    QLineEdit* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field) {
        QObject::connect(field, &QLineEdit::textChanged, widget,
                         [target](const QString& text) { target->OnFileNameChange(FromQString(text)); });
    } else {
        QObject::connect(&dialog, &QFileDialog::currentChanged, widget, [target](const QString& path) {
            target->OnFileNameChange(FromQString(QFileInfo(path).fileName()));
        });
    }
    QFileDialog* host = &dialog;
    panel.m_goToFolder = [host](const CString& folder) { host->setDirectory(ToQString(folder)); };
    // The signals report changes only, so the starting folder and name are handed over here,
    // before OnInitDone.
    panel.OnFolderChange(FromQString(dialog.directory().absolutePath()));
    panel.OnFileNameChange(field ? FromQString(field->text()) : CString());
    panel.OnInitDone();
    AfxRunModalScriptLater(*wnd);
}

// The stored function holds a bare pointer to the dialog; clearing it turns later GoToFolder calls
// into no-ops.
CFileDialogPanelHost::~CFileDialogPanelHost() { m_panel.m_goToFolder = nullptr; }
