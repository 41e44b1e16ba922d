/*
 * Carries file, folder and colour questions from MFC-style callers to the current dialog service
 * and brings the answers back. CFileDialog and the Afx functions pack their arguments, find a
 * parent widget and ask AfxGetDialogService, which gives the installed service or else a static Qt
 * one. The Qt service runs a modal dialog, while the scripted one logs the request and pops its
 * next queued answer. CFileDialog keeps the chosen paths, and its name getters are worked out from
 * the first of them.
 */
#include "platform/ui/dialog_service.h"

#include "platform/ui/file_dialog_panel.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QRegularExpression>

namespace {

// A function-local static is built on first use, so the order in which other static objects start
// up doesn't matter.
std::unique_ptr<CDialogService>& Installed() {
    static std::unique_ptr<CDialogService> service;
    return service;
}

// A child control is replaced by its top-level window. A parent that is null or has no window yet
// falls back to the active window, which can itself be null.
QWidget* WidgetOf(CWnd* parent) {
    return parent && parent->GetSafeHwnd() ? parent->GetSafeHwnd()->window() : QApplication::activeWindow();
}

// The part of a path after its last separator; both separators count in names from files.
CString LastPart(const CString& path) {
    // With no separator both searches give -1 and Mid(0) returns the whole name. In "a/b\c.txt"
    // the later one is at 3, which leaves "c.txt".
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

}  // namespace

QStringList ConvertFilterSyntax(const CString& filter) {
    QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, and an unpaired last part is dropped. "A|*.a||" splits into "A",
    // "*.a" and two empty strings; the empty pair ends the list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty()) break;
        QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : list) {
            p = p.trimmed();
            // Callers mean every file by *.*, but Qt would match only names that contain a dot.
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        // A description that shows its patterns already gets the converted ones in their place.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
        // A description made of nothing but its patterns, as in "(*.tif)|*.tif", is empty by now
        // and becomes "*.tif (*.tif)".
        if (description.isEmpty()) description = list.join(QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(description, list.join(QLatin1Char(' ')));
    }
    return out;
}

CFileAnswer CQtDialogService::GetFileName(const CFileRequest& request, QWidget* parent) {
    QFileDialog dialog(parent, ToQString(request.title), ToQString(request.initialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (request.open) {
        dialog.setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    }
    QStringList filters = ConvertFilterSyntax(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The request counts filters from 1, Qt's list from 0. With three filters, 0 is pulled up
        // to 1 and gives entry 0, and 9 is pulled down to 3 and gives entry 2. The list must not
        // be empty here, or clamp would get an upper bound below its lower one.
        int index = std::clamp(request.filterIndex, 1, int(filters.size())) - 1;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.fileName.IsEmpty()) dialog.selectFile(ToQString(request.fileName));
    // Declared after the dialog so that it is destroyed first, as it is built on that dialog.
    std::unique_ptr<CFileDialogPanelHost> panel;
    if (request.panel) panel = std::make_unique<CFileDialogPanelHost>(dialog, *request.panel);
    CFileAnswer answer;
    if (dialog.exec() != QDialog::Accepted) return answer;
    answer.ok = true;
    for (const QString& f : dialog.selectedFiles()) answer.paths.push_back(FromQString(f));
    // Back to counting from 1; a selected filter that isn't in the list gives -1 and so 0.
    answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return answer;
}

bool CQtDialogService::BrowseForFolder(const CString& title, CString& folder, QWidget* parent) {
    QString chosen = QFileDialog::getExistingDirectory(parent, ToQString(title), ToQString(folder),
                                                       QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Qt returns an empty string on cancel, and the caller's folder then keeps its value.
    if (chosen.isEmpty()) return false;
    folder = FromQString(chosen);
    return true;
}

bool CQtDialogService::ChooseColor(COLORREF& color, QWidget* parent) {
    QColor start(int(GetRValue(color)), int(GetGValue(color)), int(GetBValue(color)));
    QColor chosen = QColorDialog::getColor(start, parent, QString(), QColorDialog::DontUseNativeDialog);
    // An invalid colour is Qt's sign for cancel.
    if (!chosen.isValid()) return false;
    color = RGB(unsigned(chosen.red()), unsigned(chosen.green()), unsigned(chosen.blue()));
    return true;
}

CFileAnswer CScriptedDialogService::GetFileName(const CFileRequest& request, QWidget*) {
    // Logged before the queue is looked at, so that a request with no answer left is recorded too.
    m_requests.push_back({Request::File, request, request.title, 0});
    if (m_files.empty()) return CFileAnswer();
    CFileAnswer a = m_files.front();
    m_files.pop_front();
    return a;
}

bool CScriptedDialogService::BrowseForFolder(const CString& title, CString& folder, QWidget*) {
    CFileRequest start;
    // The start folder is saved now because a queued answer overwrites it below.
    start.initialDir = folder;
    m_requests.push_back({Request::Folder, start, title, 0});
    if (m_folders.empty()) return false;
    auto [ok, chosen] = m_folders.front();
    m_folders.pop_front();
    if (ok) folder = chosen;
    return ok;
}

bool CScriptedDialogService::ChooseColor(COLORREF& color, QWidget*) {
    m_requests.push_back({Request::Color, CFileRequest(), CString(), color});
    if (m_colors.empty()) return false;
    // Copied out of the queue, since pop_front destroys the front element.
    auto [ok, chosen] = m_colors.front();
    m_colors.pop_front();
    if (ok) color = chosen;
    return ok;
}

CDialogService& AfxGetDialogService() {
    static CQtDialogService qt;
    // Decided anew at each call, so a newly installed service answers from the next question on.
    return Installed() ? *Installed() : qt;
}

// The assignment destroys the service installed before, so a reference to it from
// AfxGetDialogService must not be kept across this call.
void AfxSetDialogService(std::unique_ptr<CDialogService> service) { Installed() = std::move(service); }

BOOL AfxBrowseForFolder(const char* title, CWnd* parent, CString& folder) {
    return AfxGetDialogService().BrowseForFolder(CString(title), folder, WidgetOf(parent));
}

BOOL AfxChooseColor(COLORREF& color, CWnd* parent) { return AfxGetDialogService().ChooseColor(color, WidgetOf(parent)); }

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : m_open(bOpenFileDialog), m_defExt(lpszDefExt), m_fileName(lpszFileName), m_filter(lpszFilter),
      m_parent(pParentWnd) {
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
    CFileRequest request;
    request.open = m_open;
    request.title = m_ofn.lpstrTitle;
    request.initialDir = m_ofn.lpstrInitialDir;
    request.fileName = m_fileName;
    request.filter = m_filter;
    request.filterIndex = m_ofn.nFilterIndex;
    request.flags = m_ofn.Flags;
    request.panel = m_panel;
    CFileAnswer answer = AfxGetDialogService().GetFileName(request, WidgetOf(m_parent));
    // Cleared before the answer is checked: after a cancel GetPathName is empty and doesn't show
    // the choice of an earlier run.
    m_paths.clear();
    if (!answer.ok || answer.paths.empty()) return IDCANCEL;
    // Written back so that the caller can read the chosen filter and the next DoModal starts with
    // it.
    m_ofn.nFilterIndex = answer.filterIndex;
    // Each path is a copy, since the loop may extend it. With default extension "tif", "/a.b/scan"
    // becomes "/a.b/scan.tif", because a dot in a folder name doesn't count.
    for (CString path : answer.paths) {
        // A name typed without an extension gets the default one.
        if (!m_defExt.IsEmpty() && LastPart(path).Find('.') < 0) path += "." + m_defExt;
        m_paths.push_back(path);
    }
    return IDOK;
}

CString CFileDialog::GetFileName() const { return LastPart(GetPathName()); }

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // The extension comes without its dot and from the last one: "a.tar.gz" gives "gz", and its
    // title is "a.tar".
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
