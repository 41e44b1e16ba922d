// The colour book job: the hue pages and the grey page of the colour book dialog, written as colour
// grid files and inserted into a new job one by one, each scaled by the user's page scale right after
// its own insertion and then given a free place for its new size.
#pragma once

#include "dialogs/settings_dialogs.h"

#include <functional>
#include <vector>

class CJobDoc;
class CSelection;

// The page scale from its settings text; a value not above 0.01, above 100 or not a number counts as 1.
double ColorBookScale(const CString& text);
// The hues of the hue pages, from the first while not above the last, in steps of the hue step; all
// hues 0..359 unless the range is chosen. Empty when the range is chosen with its first hue above its
// last one.
std::vector<int> ColorBookHues(const CColorBookValues& values);

struct CColorBookPages {
    // The file of a page, empty when it could not be written.
    std::function<CString(int hue)> writeHue;
    std::function<CString()> writeGray;
    // Inserts the file into the job; the new items go into out. FALSE when nothing was inserted.
    std::function<BOOL(const CString& path, CSelection* out)> insert;
};

// Inserts the pages into the job; FALSE when any page failed.
BOOL InsertColorBookPages(CJobDoc& doc, const std::vector<int>& hues, bool grayPage, double scale,
                          const CColorBookPages& pages);
