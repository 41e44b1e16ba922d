// The sheet size of a job against the defaults and the device, the adapted copy, and the print marks
// and margins of the settings.
#include "app/job_doc.h"

#include "app/string_message.h"
#include "app/job_doc_services.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "output/print_device_handle.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/job_doc_ids.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// The user's own settings are preferred, with the program-wide IniFile as the fallback.
CIniFile& Settings() {
    if (CUserSettingsMgr* user = GetAppSettings().GetUserSettings()) return *user;
    return IniFile;
}

// Internal lengths (1/1800 inch) to whole output pixels, rounded up.
int32_t ToPixels(double internal, double resolution) {
    // At 720 pixels per inch, 900 units give 360 pixels and a single unit, 0.4 pixel, gives 1.
    // Rounding goes towards the larger number, so -0.4 becomes 0.
    return int32_t(std::ceil(internal / CUnitTable::kInternalPerInch * resolution));
}

// A setting in display units; 0 when it is no number.
double DisplayValue(const _INIENTRY& entry) {
    const CString text = Settings().GetString(entry);
    const char* first = text.c_str();
    while (*first == ' ') ++first;
    double value = 0.0;
    // from_chars does not skip leading blanks, hence the loop above. It ignores the locale, stops
    // at the first character that is not part of the number, and leaves value at 0.0 when it finds
    // none.
    std::from_chars(first, text.c_str() + text.GetLength(), value);
    return value;
}

std::set<CDocument*> OpenDocuments(CWinApp& app) {
    std::set<CDocument*> docs;
    POSITION t = app.GetFirstDocTemplatePosition();
    while (t) {
        CDocTemplate* tmpl = app.GetNextDocTemplate(t);
        POSITION d = tmpl->GetFirstDocPosition();
        while (d) docs.insert(tmpl->GetNextDoc(d));
    }
    return docs;
}

bool Ask(unsigned id) { return ShowStringMessage(id, {}, MB_YESNO | MB_ICONQUESTION) == IDYES; }

}  // namespace

// TRUE means the caller may go on with this job. FALSE means its content is too large for the
// limit, whether the operator declined the adapted copy or asked for it.
BOOL CJobDoc::CheckSheetSize(BOOL afterLoad, BOOL queryDevice) {
    // Local copies: the device's limits must not become the defaults of later jobs.
    CSize limit = s_defaultSize;
    CPrintDeviceHandle* device = GetJobDocServices().printDevice;
    if (queryDevice && device && device->GetDevice()) {
        CPrintSize largest;
        device->GetMaxPrintSize(&largest);
        limit = CSize(largest.cx, largest.cy);
        int width = 0;
        int length = 0;
        if (device->HasMediaSize() && device->GetMediaSize(&width, &length)) {
            // Loaded media can only narrow the limit: 800 brings 1000 down to 800, while 1200
            // changes nothing. Values up to 9 are ignored.
            if (width > 9 && width < limit.cx) limit.cx = width;
            // A limit of 0 or less means no bound on the length, so any media length above 9 then
            // becomes the limit.
            if (length > 9 && (limit.cy <= 0 || length < limit.cy)) limit.cy = length;
        }
    }

    const double resolution = m_layout->GetResolution();
    // Scaling comes before the extent is measured, so the comparison below sees the scaled job. A
    // job at 360 with a default of 720 is scaled by 2. If the job's resolution is 0 or no default
    // is set, nothing is scaled.
    if (resolution != 0.0 && s_defaultResolution > 0.0 && resolution != s_defaultResolution)
        ScaleJob(s_defaultResolution / resolution);

    const CLayoutRect extent = m_layout->GetExtent();
    // A layout without content has its right edge left of its left edge; it cannot be too large,
    // so only the sheet size is checked.
    const bool hasContent = extent.right >= extent.left;
    if (hasContent && (extent.right > limit.cx || (limit.cy > 0 && extent.bottom > limit.cy))) {
        if (!Ask(afterLoad ? IDS_ASK_ADAPT_AFTER_LOAD : IDS_ASK_ADAPT_BEFORE_PRINT)) return FALSE;
        AdaptInCopy(afterLoad, limit);
        return FALSE;
    }

    // Here the content fits and only the sheet is too large, as with content of 900 on a sheet of
    // 1200 and a limit of 1000. The sheet can be cut down in place without a copy, and a no still
    // lets the caller go on.
    if (limit.cx < m_layout->GetSheetWidth() || (limit.cy > 0 && limit.cy < m_layout->GetSheetHeight())) {
        if (Ask(IDS_ASK_SHEET_SIZE) && m_layout->SetSheetSize(limit)) UpdateAllViews(nullptr, HINT_LAYOUT);
    }
    return TRUE;
}

void CJobDoc::CheckLoadedSheetSizes() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // The set is gathered once before the loop, so copies opened by the checks are not visited.
    for (CDocument* doc : OpenDocuments(*app)) {
        auto* job = dynamic_cast<CJobDoc*>(doc);
        if (!job || !job->m_sheetSizeCheckPending) continue;
        // Cleared before the check, because its dialogs handle messages and another posted command
        // could come in meanwhile; the job must not be asked about twice.
        job->m_sheetSizeCheckPending = FALSE;
        // The check may replace the active window's job by an adapted copy: its own window first.
        POSITION pos = job->GetFirstViewPosition();
        CView* view = pos ? job->GetNextView(pos) : nullptr;
        auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        if (view && main && view->GetParentFrame()) main->MDIActivate(view->GetParentFrame());
        // Jobs it closes go later (by a posted command), so the others stay valid.
        job->CheckSheetSize(TRUE, FALSE);
    }
}

// Opens a new document and fills it with this job's layout on the given sheet. The result is FALSE
// in each case, so it does not tell whether a copy was made.
BOOL CJobDoc::AdaptInCopy(BOOL afterLoad, CSize sheet) {
    CWinApp* app = AfxGetApp();
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // Only a frame of several documents can hold the copy beside this one.
    if (!app || !main) return FALSE;
    CMDIChildWnd* before = main->MDIGetActive();
    // OnFileNew does not hand back its document, so the copy is found as the one that was not open
    // before.
    const std::set<CDocument*> old = OpenDocuments(*app);
    app->OnFileNew();
    CJobDoc* copy = nullptr;
    for (CDocument* doc : OpenDocuments(*app))
        if (!old.count(doc)) copy = dynamic_cast<CJobDoc*>(doc);
    if (!copy) return FALSE;
    copy->CopyLayoutFrom(*this, sheet);
    if (afterLoad) {
        // The new window became active when it opened, and the close command goes to the active
        // one. The original must be brought back first, or the copy would be closed.
        if (before) main->MDIActivate(before);
        // The close is posted because this method still runs on the document that will be closed.
        main->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
    }
    return FALSE;
}

void CJobDoc::CopyLayoutFrom(CJobDoc& other, CSize sheet) {
    // Recorded commands belong to the layout replaced below and must be gone before it is.
    GetUndoManager().Clear();
    m_layout = std::make_unique<CJobLayout>(sheet, other.GetLayout());
    LoadPrintMarks(*m_layout);
    m_currentSheet = 0;
    // The old position pointed into the replaced layout, so the new one starts on sheet 0 with no
    // current item.
    m_currentItem = nullptr;
    SetTitle(LoadResString(IDS_ADAPTED_JOB) + other.GetTitle());
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, HINT_LAYOUT);
}

void CJobDoc::CopyLayoutFrom(CJobDoc& other) { CopyLayoutFrom(other, s_defaultSize); }

// The settings are read afresh for each placement, so a change takes effect with the next item
// without reopening the job.
void CJobDoc::LoadPrintMarks(CJobLayout& layout) {
    CIniFile& ini = Settings();
    const double res = layout.GetResolution();
    // These entries are whole numbers in internal units, and a minus sign is dropped. The cut
    // distance is converted separately and keeps its sign.
    const auto length = [&](const _INIENTRY& entry) { return ToPixels(std::abs(double(ini.GetInt(entry))), res); };
    CPrintMarks& marks = layout.GetMarks();
    marks.marksEnabled = ini.GetInt(IniPrintMarksEnable);
    marks.cutDistance = ToPixels(ini.GetInt(IniPrintMarksCut), res);
    marks.cropMarkDistance = length(IniPrintMarksDistance);
    marks.cropMarkLength = length(IniCropMarkLength);
    marks.cropMarkThickness = length(IniCropMarkThickness);
    marks.headingHeight = length(IniHeadingHeight);
    marks.cropMarksInward = ini.GetInt(IniCropMarkNachInnen);
    marks.inkStripWidth = length(IniInkControlWidth);
    marks.inkStripLength = length(IniInkControlLength);
    marks.inkStripDistance = length(IniInkControlDistImg);
    marks.inkPatchDistance = length(IniInkControlDistBetween);
    marks.inkStripEnabled = ini.GetInt(IniInkControlEnable);
    // Recalc comes last, when the fields above have all been set.
    marks.Recalc();
}

// Margins are stored in display units, unlike the print marks, so they go through the unit table
// before they become pixels. Without that table the margins are 0.
CSize CJobDoc::GetItemMargins() const {
    const CUnitTable* units = GetAppSettings().GetUnitTable();
    if (!units) return CSize(0, 0);
    const double res = m_layout->GetResolution();
    return CSize(ToPixels(double(units->UnitsToInternal(DisplayValue(IniMarginX))), res),
                 ToPixels(double(units->UnitsToInternal(DisplayValue(IniMarginY))), res));
}
