// The values the information pages and dialogs show, computed apart from their windows: the text of
// each value control and the controls hidden. A page fills its fields and applies them; tests read
// the fields.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class CDscInfo;
class CJobPrintRec;
class CUnitTable;
class CWnd;
struct CFileStatus;

struct CDlgFields {
    std::map<int, CString> texts;
    std::set<int> hidden;

    void Set(int id, const CString& text) { texts[id] = text; }
    void Hide(int id) { hidden.insert(id); }
    CString Text(int id) const;
    bool IsHidden(int id) const { return hidden.count(id) != 0; }
    // Sets the texts and hides the controls of a built dialog.
    void ApplyTo(CWnd& dialog) const;
};

// One group of the details tree: its name and its items, or one item of string 20504 when empty.
struct CInfoTreeGroup {
    CString name;
    std::vector<CString> items;
};
struct CInfoTreeRoot {
    CString name;
    std::vector<CInfoTreeGroup> groups;
};

// The file page: folder, size, creation and modification.
CDlgFields FileInfoFields(const CFileStatus& status);
// The job's image page: a number of sheets (0 for an unlimited sheet), the width and length
// (1/1800 inch) in the table's current unit, and the number of images.
CDlgFields ImageInfoFields(int sheets, int width, int length, int images, const CUnitTable& units);
CDlgFields PreviewFields(CSize pixels, const CString& description, bool hasSnapshot);
// The snapshot's raw size fitted into the area keeping its aspect; (0, 0) when either raw side is 0.
CSize FitSnapshot(CSize raw, CSize area);
CDlgFields PostScriptInfoFields(const CDscInfo& info);
CDlgFields PostScriptDetailsFields(const CDscInfo& info);
std::vector<CInfoTreeRoot> PostScriptDetailsTree(const CDscInfo& info);
CDlgFields StoredSettingsFields(const CJobPrintRec& record);

// What the print information dialog shows of the output device.
struct CPrintDeviceInfo {
    CString friendlyName;
    CString port;
    CString ditherMethod;
    double resolution = 0;
    CString densityFile;
    CString printerProfileFile;
    int colorLimit = 0;
};
CDlgFields PrintInfoFields(const CPrintDeviceInfo& device);
// Whether the printer profile's colour limit is worth the question: set and not the environment's.
bool AskColorLimit(int profileLimit, int environmentLimit);
