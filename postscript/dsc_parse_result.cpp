// Finishing a DSC scan: resource list merges and box resolution.
#include "postscript/dsc_parse_result.h"

#include "postscript/dsc_list_index.h"

#include <algorithm>
#include <cstring>

// Settles what a scan left open: the resource lists and the two page rectangles. Finish decides
// first whether the file counts as EPS, since the box rules depend on it, then merges fonts,
// procsets and files, and resolves the boxes last. ResolveBoxes finds a bounding box if the
// comments gave none, lets a named page size and the body's page box enlarge it, and derives a
// missing page box from the outcome.
const DscPageSize PageSizeTable[] = {
    {"ANSI-A", 612, 792},       {"ANSI-B", 792, 1224},       {"ANSI-C", 1224, 1584},      {"ANSI-D", 1584, 2448},
    {"ANSI-E", 2448, 3168},     {"ARCH-A", 648, 864},        {"ARCH-B", 864, 1296},       {"ARCH-C", 1296, 1728},
    {"ARCH-D", 1728, 2592},     {"ARCH-E", 2592, 3456},      {"A4", 595, 842},            {"A4.Landscape", 842, 595},
    {"A3", 842, 1191},          {"A3.Landscape", 1191, 842}, {"A2", 1191, 1684},          {"A2.Landscape", 1684, 1191},
    {"A1", 1684, 2384},         {"A1.Landscape", 2384, 1684}, {"A0", 2384, 3370},         {"A0.Landscape", 3370, 2384},
    {"Letter", 612, 792},       {"Legal", 612, 1008},        {"Tabloid", 792, 1224},      {nullptr, 0, 0},
};

namespace {

// Supplied items join all; a needed item that is supplied leaves the needed list; any other
// needed item joins all. Orders are kept.
template <typename List>
void MergeLists(List& all, List& needed, const List& supplied) {
    CDscListIndex index;
    for (const auto& item : supplied)
        if (!index.Contains(all, item)) all.push_back(item);
    // With all = A, supplied = B and needed = B, C, the result is all = A, B, C and needed = C. An
    // item is moved out of needed only after it was copied to all.
    List stillNeeded;
    for (auto& item : needed) {
        if (index.Contains(supplied, item)) continue;
        if (!index.Contains(all, item)) all.push_back(item);
        stillNeeded.push_back(std::move(item));
    }
    needed.swap(stillNeeded);
}

}  // namespace

const DscPageSize* FindPageSize(const CString& name) {
    // The closing entry's width of 0 stops the search before its null name is compared.
    for (const DscPageSize* entry = PageSizeTable; entry->width != 0; ++entry)
        if (EqualsNoCaseAscii(name.str(), entry->name)) return entry;
    return nullptr;
}

void CDscParseResult::Finish() {
    constexpr const char* kIllustrator = "Adobe Illustrator";
    // Only the beginning of the creator is compared, so any text may follow. The nonzero version
    // makes the steps below treat the file as EPS.
    if (std::strncmp(m_creator, kIllustrator, std::strlen(kIllustrator)) == 0 && m_epsfVersion == 0 &&
        m_boundingBox.IsValid())
        m_epsfVersion = 1.2f;
    MergeFonts();
    MergeProcSets();
    MergeFiles();
    ResolveBoxes();
}

void CDscParseResult::MergeFonts() { MergeLists(m_allFonts, m_neededFonts, m_suppliedFonts); }

void CDscParseResult::MergeProcSets() {
    MergeLists(m_allProcSets, m_neededProcSets, m_suppliedProcSets);
}

void CDscParseResult::MergeFiles() { MergeLists(m_allFiles, m_neededFiles, m_suppliedFiles); }

void CDscParseResult::ResolveBoxes() {
    CDblRect& b = m_boundingBox;
    CDblRect& p = m_pageBox;
    // The sources are tried in turn: the first media entry, the header's page box if fewer than
    // two pages are stated, then the paper area.
    if (!b.IsValid() && m_epsfVersion == 0) {
        const CDblRect& pageBox = m_headerPageBoundingBox;
        if (!m_media.empty()) {
            b.Set(0, 0, m_media.front().m_width, m_media.front().m_height);
        } else if (pageBox.left < pageBox.right && pageBox.bottom < pageBox.top && m_pageCount < 2) {
            // The lower-left corner is dropped: 20 30 500 700 becomes 0 0 500 700.
            b.Set(0, 0, pageBox.right, pageBox.top);
        } else if (m_paperArea.IsValid()) {
            const CDblRect& area = m_paperArea;
            // A paper area of 842 by 595 with Portrait stated is turned to 595 by 842.
            bool turned = (m_orientation == 1 && area.Width() > area.Height()) ||
                          (m_orientation == 2 && area.Height() > area.Width());
            if (turned)
                b.Set(0, 0, area.top, area.right);
            else
                b.Set(0, 0, area.right, area.top);
        }
    }
    // Must run before the body box is looked at: a page size that is found clears that box, so the
    // named size wins.
    ApplyPageSize();
    const CDblRect& body = m_bodyPageBoundingBox;
    // Sizes are joined, not positions: 600 by 800 and a body box of 700 by 500 give 700 by 800
    // from the origin.
    if (body.IsValid() && (body.Width() > b.Width() || body.Height() > b.Height()))
        b.Set(0, 0, std::max(body.Width(), b.Width()), std::max(body.Height(), b.Height()));
    if (!p.IsValid()) p = b;
    if (b.IsValid() && m_epsfVersion == 0) {
        b.left = b.bottom = 0;
        p.left = p.bottom = 0;
    }
}

// A PPD page size turns the bounding box upright and enlarges it to the named size; the page box
// follows when it was the same rectangle. An EPS keeps its bounding box: a page size feature left
// in it is not meant for the page it is placed on.
void CDscParseResult::ApplyPageSize() {
    if (m_epsfVersion != 0) return;
    CString value;
    // An absent or empty "*PageSize" lets "*PageRegion" decide.
    for (const char* key : {"*PageSize", "*PageRegion"}) {
        auto it = m_features.find(key);
        if (it != m_features.end() && !it->second.IsEmpty()) {
            value = it->second;
            break;
        }
    }
    const DscPageSize* size = value.IsEmpty() ? nullptr : FindPageSize(value);
    if (!size) return;
    CDblRect& b = m_boundingBox;
    auto replace = [&](const CDblRect& next) {
        // The comparison needs the old bounding box, so it comes before the assignment.
        if (m_pageBox == b) m_pageBox = next;
        b = next;
    };
    if (b.Width() > b.Height()) replace(CDblRect(0, 0, b.top, b.right));
    // With A4.Landscape, a box of 842 by 595 was just turned to 595 by 842; being narrower than
    // 842, it becomes 842 by 595 again.
    if (b.Width() < size->width || b.Height() < size->height) replace(CDblRect(0, 0, size->width, size->height));
    m_bodyPageBoundingBox.Clear();
}
