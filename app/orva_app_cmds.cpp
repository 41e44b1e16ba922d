// COrvaApp's commands that need no open job: File New and Open, the recent images of the File menu,
// Print Setup, colour grids, density, colour profiles, options, the companion programs, About, the
// colour book and the adoption of a job's print settings.
#include "app/app_cmd_device.h"
#include "app/app_services.h"
#include "app/apply_print_record.h"
#include "app/color_book_job.h"
#include "app/density_chooser.h"
#include "app/job_doc.h"
#include "app/options_command.h"
#include "app/orva_app.h"
#include "app/snapshot.h"
#include "app/program_start.h"
#include "colormgmt/app_settings.h"
#include "dialogs/settings_dialogs.h"
#include "dialogs/shell_notify.h"
#include "engine/job_import_mgr.h"
#include "output/color_book.h"
#include "output/print_device_handle.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/view.h"
#include "resources/qvui7/app_commands_ids.h"
#include "resources/qvui7/locator_ids.h"
#include "resources/qvui7/main_frame_ids.h"

#include <QDir>
#include <QWidget>

namespace {

enum : unsigned { IDS_COLOR_GRIDS_FAILED = 16399 };
// Counted in bytes of the finished label, with the number prefix and the doubled ampersands
// included.
constexpr int kMenuTextLimit = 259;

// At most limit bytes, never ending inside a UTF-8 sequence.
CString CutText(const CString& text, int limit) {
    if (text.GetLength() <= limit) return text;
    // With limit 4, the five bytes of "abcé" are first cut to "abc" plus the lead byte of "é". The
    // loop finds no continuation byte at the end, and the last check drops the lead byte, which
    // leaves "abc".
    std::string cut = text.str().substr(0, size_t(limit));
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    // The loop stops at a lead byte or an ASCII byte; a lead byte has lost its continuation bytes
    // by now and must go too. A multi-byte character that ends exactly at the limit is therefore
    // dropped as a whole.
    if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80)) cut.pop_back();
    return CString(cut);
}

}  // namespace

// Ties each command id to its handler. The recent images get one update handler, on the first id
// of their group, because that handler rebuilds the whole group at once.
void COrvaApp::MapAppCommands() {
    MapCommand(ID_FILE_NEW, CN_COMMAND, [this] { CWinApp::OnFileNew(); });
    MapCommand(ID_FILE_OPEN, CN_COMMAND, [this] { OnFileOpen(); });
    MapCommand(ID_FILE_PRINT_SETUP, CN_COMMAND, [this] { OnFilePrintSetup(); });
    MapCommand(ID_COLOR_GRIDS, CN_COMMAND, [this] { OnColorGrids(); });
    MapCommand(ID_DENSITY, CN_COMMAND, [this] { OnDensity(); });
    MapCommand(ID_PROFILE_SETTINGS, CN_COMMAND, [this] { OnProfileSettings(); });
    MapCommand(ID_OPTIONS, CN_COMMAND, [this] { OnOptions(); });
    MapCommand(ID_START_ALBUM, CN_COMMAND, [this] { OnStartAlbum(); });
    MapCommand(ID_START_PROFILER, CN_COMMAND, [this] { OnStartProfiler(); });
    MapCommand(ID_COLOR_BOOK, CN_COMMAND, [this] { OnColorBook(); });
    MapCommand(ID_APP_ABOUT, CN_COMMAND, [this] { OnAppAbout(); });
    MapUpdateCommandUI(ID_INSERT_RECENT_IMAGE1, [this](CCmdUI* ui) { OnUpdateRecentImages(ui); });
    MapAppUpdates();
}

// Sets when each command is enabled. The conditions are stored as functions and run at every
// update, so a dialog registered later or a device opened later enables its command without new
// mapping.
void COrvaApp::MapAppUpdates() {
    // Commands whose dialogs are registered by their own code, and those that need the device.
    auto enableWhen = [this](UINT id, std::function<bool()> ready) {
        MapUpdateCommandUI(id, [ready = std::move(ready)](CCmdUI* ui) { ui->Enable(ready()); });
    };
    // Goes through GetCmdDevice at each call instead of keeping a pointer, since the command
    // device may be created or replaced between two updates.
    auto hasDevice = [this] {
        IAppCmdDevice* device = GetCmdDevice();
        return device && device->HasDevice();
    };
    // The device is not asked for here: Print Setup is the way to pick an environment when no
    // device is open. It needs the user settings, because the choice is stored there.
    enableWhen(ID_FILE_PRINT_SETUP, [this] { return bool(GetOrvaAppServices().choosePrintEnv) && m_userSettings; });
    enableWhen(ID_COLOR_GRIDS, [hasDevice] { return bool(GetSettingsDialogs().printColorGrids) && hasDevice(); });
    enableWhen(ID_DENSITY, hasDevice);
    enableWhen(ID_PROFILE_SETTINGS, [hasDevice] { return bool(GetSettingsDialogs().runProfileSheet) && hasDevice(); });
    enableWhen(ID_OPTIONS, [this, hasDevice] { return bool(GetSettingsDialogs().runOptionsSheet) && hasDevice() && m_userSettings; });
    enableWhen(ID_COLOR_BOOK, [this, hasDevice] { return bool(GetSettingsDialogs().runColorBook) && hasDevice() && m_userSettings; });
    enableWhen(ID_APP_ABOUT, [] { return bool(GetSettingsDialogs().runAbout); });
}

// Creates the command device on first need, once the output device has a handle, and keeps it for
// later calls. The result stays owned by the application and is null as long as there is no
// handle, so callers check it.
IAppCmdDevice* COrvaApp::GetCmdDevice() {
    if (!m_cmdDevice && m_device && m_device->GetHandle())
        m_cmdDevice = std::make_unique<CAppCmdDeviceHandle>(*m_device->GetHandle());
    return m_cmdDevice.get();
}

// Takes ownership and destroys the former command device, so pointers got earlier from
// GetCmdDevice end here. After a null argument the next GetCmdDevice call builds its own again.
void COrvaApp::SetCmdDevice(std::unique_ptr<IAppCmdDevice> device) { m_cmdDevice = std::move(device); }

// Runs the framework's File Open with the last job folder as current directory. Without settings
// or a stored folder the directory stays as it is.
void COrvaApp::OnFileOpen() {
    const QString previous = QDir::currentPath();
    const CString folder = m_userSettings ? m_userSettings->GetString(IniQvLastJobFolder) : CString();
    if (!folder.IsEmpty()) QDir::setCurrent(QString::fromStdString(folder.str()));
    // The flag is set just for the duration of the framework's call, so other code can tell that a
    // File Open is in progress.
    m_fileOpenRunning = TRUE;
    CWinApp::OnFileOpen();
    m_fileOpenRunning = FALSE;
    // The current directory belongs to the whole process, so it is put back for code that uses
    // relative paths.
    QDir::setCurrent(previous);
}

// Replaces the recent image items of the menu with one item per stored path, at the place of the
// item being updated. The list is filled from slot 0 without gaps, so an empty first slot means
// there is nothing to show, and the item is just disabled.
void COrvaApp::OnUpdateRecentImages(CCmdUI* pCmdUI) {
    CMenu* menu = pCmdUI->m_pMenu;
    // An update can also come for something other than a menu; there is nothing to rebuild then.
    if (!menu) return;
    if (m_recentImages.Get(0).IsEmpty()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // Removes the items by command id, not by position, since the number left by the previous
    // update may differ from the number of images now.
    for (UINT i = 0; i < UINT(CRecentImages::kCount); ++i) menu->DeleteMenu(ID_INSERT_RECENT_IMAGE1 + i, MF_BYCOMMAND);
    UINT position = pCmdUI->m_nIndex;
    for (int i = 0; i < CRecentImages::kCount && !m_recentImages.Get(i).IsEmpty(); ++i) {
        CString path = m_recentImages.Get(i);
        // A single ampersand in a menu text marks the access key, so those in the path are doubled
        // to show as themselves. This comes before the cut, so the limit holds for the final text.
        path.Replace("&", "&&");
        // The labels count from 5: slot 0 becomes "&5 path", slot 1 "&6 path".
        const CString text = CutText(FormatString("&%d %s", 5 + i, path.c_str()), kMenuTextLimit);
        menu->InsertMenu(position++, MF_STRING | MF_BYPOSITION, ID_INSERT_RECENT_IMAGE1 + UINT(i), text.c_str());
    }
    // The menu's update goes on after the items put in.
    pCmdUI->m_nIndex = position - 1;
    // The item count has changed, and the update loop uses this value as its end. With three
    // images put in at index 6, they stand at 6 to 8, m_nIndex becomes 8 and the loop goes on at
    // 9.
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    // Marks the items as handled; otherwise the framework could disable them for want of an
    // enabling call.
    pCmdUI->m_bEnableChanged = TRUE;
}

// Lets the user choose a print environment and switches to it. When the switch fails,
// SwitchPrintEnv has already gone back to the former environment, so just the message is left to
// do here.
void COrvaApp::OnFilePrintSetup() {
    const auto& choose = GetOrvaAppServices().choosePrintEnv;
    if (choose && m_userSettings) {
        CString chosen;
        if (choose(m_userSettings->GetActualDriver(), chosen) && !SwitchPrintEnv(chosen.c_str()))
            AfxMessageBox(IDS_PRINT_ENV_FAILED, MB_ICONEXCLAMATION);
    }
    // Runs after a cancelled or failed choice too. A failed SwitchPrintEnv returns before its own
    // call of InitJobSizeLimits, although the device has been closed and opened again.
    InitJobSizeLimits();
}

void COrvaApp::OnColorGrids() {
    const auto& print = GetSettingsDialogs().printColorGrids;
    IAppCmdDevice* device = GetCmdDevice();
    if (!print || !device) return;
    if (print(device->GetHandle(), m_importManager.get(), m_pMainWnd) == 0)
        AfxMessageBox(IDS_COLOR_GRIDS_FAILED, MB_ICONEXCLAMATION);
}

// Passes the density folder and the current file to the chooser. A cancelled choice leaves the
// device untouched.
void COrvaApp::OnDensity() {
    IAppCmdDevice* device = GetCmdDevice();
    if (!device || !device->HasDevice()) return;
    CString chosen;
    if (!ChooseDensityFile(GetAppSettings().GetDensityFolder(), device->GetDensityFile(), m_pMainWnd, chosen)) return;
    device->SetDensityFile(chosen.c_str());
    // SetDensityFile reports through the device's error state, so that is read right after it. It
    // is cleared once shown, so that a later check does not take it for a new error.
    if (const int code = device->GetError()) {
        device->ReportError(code);
        device->ClearError();
    }
}

// Fills the values from the device and the colour settings, lets the sheet edit them in place, and
// writes them back when it is confirmed. A cancelled sheet changes nothing, because the edits are
// made in the local copy.
void COrvaApp::OnProfileSettings() {
    const auto& run = GetSettingsDialogs().runProfileSheet;
    IAppCmdDevice* device = GetCmdDevice();
    if (!run || !device || !device->HasDevice()) return;
    CAppSettings& colors = GetAppSettings();
    CProfileSheetValues values;
    values.inkCount = device->GetInkCount();
    values.printerProfile = device->GetPrinterProfileFile();
    values.monitorProfile = colors.GetMonitorProfilePath();
    values.inputRgbProfile = colors.GetInputRgbProfilePath();
    values.inputCmykProfile = colors.GetInputCmykProfilePath();
    values.useEmbeddedRgb = colors.GetUseEmbeddedRgb();
    values.useEmbeddedCmyk = colors.GetUseEmbeddedCmyk();
    if (!run(values, m_pMainWnd)) return;
    device->SetPrinterProfile(values.printerProfile.c_str());
    // The device gets the printer profile as the sheet left it, but the colour settings take names
    // without folder, although their getters delivered paths.
    colors.SetMonitorProfile(SplitFileName(values.monitorProfile.c_str()).c_str());
    colors.SetInputRgbProfile(SplitFileName(values.inputRgbProfile.c_str()).c_str());
    colors.SetUseEmbeddedRgb(values.useEmbeddedRgb);
    colors.SetInputCmykProfile(SplitFileName(values.inputCmykProfile.c_str()).c_str());
    colors.SetUseEmbeddedCmyk(values.useEmbeddedCmyk);
}

// Gathers what the options sheet needs in a context of references and callbacks that stand for
// this call alone. The sheet edits a copy of the values, which is stored after confirmation.
void COrvaApp::OnOptions() {
    const auto& run = GetSettingsDialogs().runOptionsSheet;
    IAppCmdDevice* device = GetCmdDevice();
    if (run && device && m_userSettings) {
        const CPrintSize max = m_device->GetMaxPrintSize();
        COptionsContext context(*m_userSettings, GetAppSettings(), *device);
        context.cutterPresent = m_cutterPresent != FALSE;
        context.printEnvironment = m_printEnv ? m_printEnv->GetName() : CString();
        context.resolution = m_device->GetResolutionX();
        context.maxWidth = max.cx;
        context.maxLength = max.cy;
        // The callback is set just when the open device can tell its media size; otherwise it
        // stays empty. It holds the handle as a plain pointer, so it must not be kept beyond this
        // command.
        if (CPrintDeviceHandle* handle = m_device->GetHandle(); handle && handle->GetDevice() && handle->HasMediaSize()) {
            context.mediaSize = [handle](int& width, int& length) {
                return handle->GetMediaSize(&width, &length) != 0;
            };
        }
        context.recomputeJobSizeLimits = [this] { InitJobSizeLimits(); };
        context.limitSnapshotPool = [](int size) { CSnapshot::LimitPool(size); };
        COptionsValues values;
        FillOptions(values, context);
        // Taken before the sheet runs, so that StoreOptions receives the values as read next to
        // the edited ones.
        const COptionsValues read = values;
        if (run(values, m_pMainWnd)) StoreOptions(values, read, context);
    }
    // Whatever the answer, the windows read their display settings again.
    BroadcastToThreadWindows(SHELL_NOTIFY_OPTIONS, nullptr);
}

void COrvaApp::OnStartAlbum() { StartProgram(IniFile.GetString(IniQvAlbumExe), GetExeDir()); }

// The fallback name is tried just when the configured program was not found. A program that was
// found but failed in another way is not followed by a second attempt.
void COrvaApp::OnStartProfiler() {
    if (StartProgram(IniFile.GetString(IniHuelExe), GetExeDir()) == ProgramStart::NotFound)
        StartProgram("huel7", GetExeDir());
}

void COrvaApp::OnAppAbout() {
    if (const auto& run = GetSettingsDialogs().runAbout) run(m_pMainWnd);
}

// Collects the user's choices for the colour book and passes them to BuildColorBookJob once the
// dialog is confirmed.
void COrvaApp::OnColorBook() {
    const auto& run = GetSettingsDialogs().runColorBook;
    IAppCmdDevice* device = GetCmdDevice();
    if (!run || !device || !device->HasDevice()) return;
    CColorBookValues values;
    values.printerProfileName = SplitFileName(device->GetPrinterProfileFile().c_str());
    if (run(values)) BuildColorBookJob(values);
}

// Creates a new job and fills it with the chosen hue pages and the gray page. All checks that need
// no document come first, so that a useless request does not leave an empty job behind.
void COrvaApp::BuildColorBookJob(const CColorBookValues& values) {
    IAppCmdDevice* device = GetCmdDevice();
    if ((!values.huePages && !values.grayPage) || !device || !m_userSettings) return;
    std::vector<int> hues;
    if (values.huePages) {
        hues = ColorBookHues(values);
        // An empty list means a reversed hue range. The message does not end the work: if the gray
        // page was chosen as well, the job is still made with that page alone.
        if (hues.empty()) AfxMessageBox(IDS_HUE_RANGE_REVERSED, MB_ICONEXCLAMATION);
    }
    if (hues.empty() && !values.grayPage) return;

    CWinApp::OnFileNew();
    auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    // OnFileNew hands back no document, so the new job is reached through the active child window.
    // It must therefore still be active at this point.
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    CJobDoc* doc = child ? dynamic_cast<CJobDoc*>(child->GetActiveDocument()) : nullptr;
    if (!doc) return;
    CView* view = child->GetActiveView();
    QWidget* widget = view ? view->GetSafeHwnd() : nullptr;

    const CString profile = values.usePrinterProfile ? device->GetPrinterProfileFile() : CString();
    CColorBook book(values.lines, values.lines, profile.IsEmpty() ? nullptr : profile.c_str());
    if (widget) {
        // The empty job is painted once, then painting stops so that the window is not redrawn
        // after each inserted page. It must be switched on again below on success and failure
        // alike.
        widget->repaint();
        widget->setUpdatesEnabled(false);
    }
    CColorBookPages pages;
    // The callbacks refer to the local book and to the document, so they are valid just until this
    // method returns.
    pages.writeHue = [&book](int hue) { return book.WriteHueGrid(hue); };
    pages.writeGray = [&book] { return book.WriteGrayGrid(); };
    pages.insert = [doc](const CString& path, CSelection* out) { return doc->InsertImageFile(path.c_str(), -1, out, TRUE); };
    const double scale = ColorBookScale(m_userSettings->GetString(IniColorbookScale));
    const BOOL all = InsertColorBookPages(*doc, hues, values.grayPage, scale, pages);
    if (widget) {
        widget->setUpdatesEnabled(true);
        view->Invalidate();
    }
    if (!all) AfxMessageBox(IDS_COLOR_BOOK_PAGE_FAILED, MB_ICONEXCLAMATION);
    // The generated pages do not count as the user's changes, so closing the job does not ask to
    // save it. This holds for an incomplete book as well.
    doc->SetModifiedFlag(FALSE);
}

// Adopts a job's stored print settings. The record may change the device resolution, so
// ApplyResolution then brings the unit table and the open jobs into line. Without a device, or
// when the record cannot be applied, the result is FALSE and the resolution is not touched.
BOOL COrvaApp::ApplyPrintRecord(const CJobPrintRec& record) {
    IAppCmdDevice* device = GetCmdDevice();
    if (!device || !device->HasDevice() || !ApplyPrintRecordTo(*device, record)) return FALSE;
    ApplyResolution(m_device->GetResolutionX());
    return TRUE;
}
