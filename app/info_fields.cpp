/*
 * Turns file, job, image, PostScript and print settings data into control texts and hidden
 * controls, touching no window until ApplyTo. The functions that build fields start from an empty
 * CDlgFields, and a control they neither set nor hide is left by ApplyTo as the dialog has it. One
 * control id can carry different values in different functions, or even in two branches of one
 * function, so an id means something only together with its dialog.
 */
#include "app/info_fields.h"

#include "colormgmt/unit_table.h"
#include "engine/job_print_rec.h"
#include "platform/base/file.h"
#include "platform/base/mfx_string.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/wnd.h"
#include "postscript/dsc_info.h"
#include "resources/qvui7/info_ids.h"

#include <algorithm>
#include <cmath>

namespace {

CString DateTime(std::int64_t time) {
    return CMfxString::PrintDate(std::time_t(time), 1) + " " + CMfxString::PrintTime(std::time_t(time), 1);
}

// Converts to the table's current unit and rounds to that unit's decimals; without a current unit
// no decimals are asked for.
CString Length(double internal, const CUnitTable& units) {
    const CUnitRecord* unit = units.GetUnit();
    const int decimals = unit ? unit->decimals : 0;
    return CMfxString::Print(units.InternalToUnits(internal), decimals);
}

// The leading space is part of the result, so callers can append it directly and get no trailing
// space when there is no unit.
CString UnitName(const CUnitTable& units) {
    const CUnitRecord* unit = units.GetUnit();
    return unit ? " " + unit->name : CString();
}

CString OneDecimal(double value) {
    CString text;
    text.Format("%.1f", value);
    return text;
}

// The order is left, bottom, right, top, as in a PostScript bounding box comment. %g drops
// trailing zeros and keeps six significant digits: 595.0 gives "595" and 1234.567 gives "1234.57".
CString Box(const CDblRect& box) {
    CString text;
    text.Format("%g %g %g %g", box.left, box.bottom, box.right, box.top);
    return text;
}

CString NameOrString(const CString& path, unsigned stringId) {
    return path.IsEmpty() ? LoadResString(stringId) : SplitFileName(path.c_str());
}

// At most one of the two controls stays visible: 1 keeps VALUE5, 2 keeps VALUE6, and any other
// value keeps VALUE5 with a dash as its text.
void Orientation(int orientation, CDlgFields& fields) {
    if (orientation == 2) {
        fields.Hide(IDC_INFO_VALUE5);
    } else if (orientation == 1) {
        fields.Hide(IDC_INFO_VALUE6);
    } else {
        fields.Set(IDC_INFO_VALUE5, "-");
        fields.Hide(IDC_INFO_VALUE6);
    }
}

CInfoTreeGroup Group(const char* name, const std::vector<CString>& items) {
    CInfoTreeGroup group{name, items};
    // The placeholder goes into the group's own copy of the list, so the source data stays empty.
    if (group.items.empty()) group.items.push_back(LoadResString(IDS_INFO_NONE));
    return group;
}

std::vector<CString> ProcSetTexts(const CDscResourceList& list) {
    std::vector<CString> texts;
    for (const CDscResource& resource : list) texts.push_back(resource.GetText());
    return texts;
}

}  // namespace

CString CDlgFields::Text(int id) const {
    auto found = texts.find(id);
    return found == texts.end() ? CString() : found->second;
}

// Texts are set before controls are hidden, and an id to hide that the dialog lacks is skipped.
void CDlgFields::ApplyTo(CWnd& dialog) const {
    for (const auto& [id, text] : texts) dialog.SetDlgItemText(id, text.c_str());
    for (int id : hidden)
        if (CWnd* control = dialog.GetDlgItem(id)) control->ShowWindow(SW_HIDE);
}

CDlgFields FileInfoFields(const CFileStatus& status) {
    CDlgFields fields;
    CString folder = SplitPathName(status.m_szFullName.c_str());
    // A bare drive such as "C:" is shown as "C:\", since without the backslash it would mean the
    // drive's current folder. The length test keeps the index valid for an empty folder.
    if (folder.GetLength() > 0 && folder[folder.GetLength() - 1] == ':') folder += "\\";
    fields.Set(IDC_INFO_VALUE1, folder);
    fields.Set(IDC_INFO_VALUE2, CMfxString::Print(status.m_size) + " " + LoadResString(IDS_INFO_BYTES));
    fields.Set(IDC_INFO_VALUE3, DateTime(status.m_ctime));
    fields.Set(IDC_INFO_VALUE4, DateTime(status.m_mtime));
    return fields;
}

CDlgFields ImageInfoFields(int sheets, int width, int length, int images, const CUnitTable& units) {
    CDlgFields fields;
    // VALUE1 and VALUE2 change their meaning here: with 3 sheets they read "3" and "width x length
    // unit", with 0 they hold the width and the length separately. Each branch hides the pair of
    // controls that belongs to the other.
    if (sheets != 0) {
        fields.Hide(IDC_INFO_VALUE5);
        fields.Hide(IDC_INFO_VALUE6);
        fields.Set(IDC_INFO_VALUE1, CMfxString::Print(sheets));
        fields.Set(IDC_INFO_VALUE2, Length(width, units) + " x " + Length(length, units) + UnitName(units));
    } else {
        fields.Hide(IDC_INFO_VALUE7);
        fields.Hide(IDC_INFO_VALUE8);
        fields.Set(IDC_INFO_VALUE1, Length(width, units) + UnitName(units));
        fields.Set(IDC_INFO_VALUE2, Length(length, units) + UnitName(units));
    }
    fields.Set(IDC_INFO_VALUE3, CMfxString::Print(images));
    return fields;
}

CDlgFields PreviewFields(CSize pixels, const CString& description, bool hasSnapshot) {
    CDlgFields fields;
    fields.Set(IDC_INFO_VALUE1, CMfxString::Print(pixels.cx) + " x " + CMfxString::Print(pixels.cy) + " " +
                                    LoadResString(IDS_INFO_PIXELS));
    fields.Set(IDC_INFO_VALUE2, description);
    // Exactly one of the two controls is hidden, so they must stay alternatives to each other in
    // the dialog.
    fields.Hide(hasSnapshot ? IDC_INFO_VALUE3 : IDC_INFO_VALUE4);
    return fields;
}

// The full width is tried first, then the full height if the result is too tall. Raw 400 x 300 in
// an area of 200 x 100 gives 200 x 150, which is too tall, so the result is 133 x 100. The
// products are 64-bit to avoid overflow, and the division truncates: raw 4000 x 10 in the same
// area gives height 0.
CSize FitSnapshot(CSize raw, CSize area) {
    if (raw.cx <= 0 || raw.cy <= 0) return CSize(0, 0);
    CSize size(area.cx, int(std::int64_t(area.cx) * raw.cy / raw.cx));
    if (size.cy > area.cy) size = CSize(int(std::int64_t(area.cy) * raw.cx / raw.cy), area.cy);
    return size;
}

CDlgFields PostScriptInfoFields(const CDscInfo& info) {
    CDlgFields fields;
    fields.Set(IDC_INFO_VALUE1, info.m_title);
    fields.Set(IDC_INFO_VALUE3, info.m_author);
    fields.Set(IDC_INFO_VALUE6, info.m_creator);
    if (info.IsPdf()) {
        fields.Set(IDC_INFO_VALUE2, info.m_subject);
        fields.Set(IDC_INFO_VALUE4, info.m_keywords);
        fields.Set(IDC_INFO_VALUE7, info.m_producer);
        // A time of 0 means there is none to format, and the date text is shown as it stands; the
        // same holds for the modification date below.
        fields.Set(IDC_INFO_VALUE8, info.m_creationTime ? DateTime(info.m_creationTime) : info.m_creationDate);
        fields.Set(IDC_INFO_VALUE9, info.m_modificationTime ? DateTime(info.m_modificationTime) : info.m_modificationDate);
    } else {
        fields.Set(IDC_INFO_VALUE5, info.m_copyright);
        fields.Set(IDC_INFO_VALUE8, info.m_creationDate);
    }
    return fields;
}

CDlgFields PostScriptDetailsFields(const CDscInfo& info) {
    CDlgFields fields;
    // A page count of 0 or less is shown as 1.
    const CString pages = CMfxString::Print(std::max(info.m_pageCount, 1));
    fields.Set(IDC_INFO_VALUE3, Box(info.m_boundingBox));
    if (info.IsPdf()) {
        fields.Hide(IDC_INFO_VALUE7);
        fields.Hide(IDC_INFO_VALUE8);
        fields.Hide(IDC_INFO_VALUE2);
        // The sign of the version is dropped, so -1.4 shows as "1.4".
        fields.Set(IDC_INFO_VALUE1, OneDecimal(std::fabs(info.m_pdfVersion)));
        fields.Set(IDC_INFO_VALUE4, pages);
    } else {
        fields.Hide(IDC_INFO_VALUE9);
        fields.Set(IDC_INFO_VALUE1, OneDecimal(info.m_dscLevel));
        // VALUE2 carries a version only for an EPS file, which in turn shows a dash in place of
        // the page count.
        if (info.IsEps()) {
            fields.Set(IDC_INFO_VALUE2, OneDecimal(info.m_epsfVersion));
            fields.Set(IDC_INFO_VALUE4, "-");
        } else {
            fields.Set(IDC_INFO_VALUE2, "-");
            fields.Set(IDC_INFO_VALUE4, pages);
        }
    }
    // Called after both branches; it touches only VALUE5 and VALUE6, which neither branch uses.
    Orientation(info.m_orientation, fields);
    return fields;
}

std::vector<CInfoTreeRoot> PostScriptDetailsTree(const CDscInfo& info) {
    const CString all = LoadResString(IDS_INFO_ALL_RESOURCES), needed = LoadResString(IDS_INFO_NEEDED_RESOURCES);
    // A PDF lists fonts alone; other documents get three groups under each root, empty ones
    // included.
    if (info.IsPdf()) return {{all, {Group("Fonts", info.m_allFonts)}}, {needed, {Group("Fonts", info.m_neededFonts)}}};
    return {
        {all, {Group("Fonts", info.m_allFonts), Group("ProcSets", ProcSetTexts(info.m_allProcSets)), Group("Files", info.m_allFiles)}},
        {needed,
         {Group("Fonts", info.m_neededFonts), Group("ProcSets", ProcSetTexts(info.m_neededProcSets)),
          Group("Files", info.m_neededFiles)}},
    };
}

CDlgFields StoredSettingsFields(const CJobPrintRec& record) {
    CDlgFields fields;
    CString copies;
    copies.Format("%d", int(record.copies));
    fields.Set(IDC_INFO_NAME, copies);
    const CString& printer = record.printEnvironment;
    const int comma = printer.Find(',');
    // The second comma-separated part is shown: "a,b,c" and "a,b" both give "b". Without a comma
    // VALUE1 is not set at all.
    if (comma >= 0) {
        CString second = printer.Mid(comma + 1);
        const int next = second.Find(',');
        if (next >= 0) second = second.Left(next);
        fields.Set(IDC_INFO_VALUE1, second);
    }
    fields.Set(IDC_INFO_VALUE2, record.ditherMethod);
    fields.Set(IDC_INFO_VALUE3, NameOrString(record.densityFile, IDS_INFO_NONE));
    fields.Set(IDC_INFO_VALUE4, NameOrString(record.printerProfile, IDS_NO_PRINTER_PROFILE));
    CString limit;
    limit.Format("%d%%", int(record.colourLimit));
    fields.Set(IDC_INFO_VALUE5, limit);
    return fields;
}

CDlgFields PrintInfoFields(const CPrintDeviceInfo& device) {
    CDlgFields fields;
    fields.Set(IDC_INFO_VALUE1, device.friendlyName);
    fields.Set(IDC_INFO_VALUE3, device.port);
    fields.Set(IDC_INFO_VALUE4, device.ditherMethod);
    CString text;
    // The resolution loses its fraction in the cast before it replaces %1 in the string.
    AfxFormatString1(text, IDS_INFO_RESOLUTION, CMfxString::Print(std::int64_t(device.resolution)).c_str());
    fields.Set(IDC_INFO_VALUE5, text);
    fields.Set(IDC_INFO_VALUE6, NameOrString(device.densityFile, IDS_INFO_NONE));
    fields.Set(IDC_INFO_VALUE7, NameOrString(device.printerProfileFile, IDS_NO_PRINTER_PROFILE));
    CString limit;
    limit.Format("%d%%", device.colorLimit);
    fields.Set(IDC_INFO_VALUE8, limit);
    return fields;
}

// For an environment limit of 300, a profile limit of 280 asks, while 300 and 0 do not.
bool AskColorLimit(int profileLimit, int environmentLimit) { return profileLimit != 0 && profileLimit != environmentLimit; }
