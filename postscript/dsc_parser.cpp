// The DSC comment parser. Comment lines begin with "%%", continuation lines with "%%+",
// application comment lines (OPI, paper area) with a single "%". Reading only ever moves forward:
// skipped byte counts below 0 count as 0, so no line is read twice.
#include "postscript/dsc_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "postscript/dsc_info.h"
#include "postscript/dsc_token.h"

namespace {

// Walks a PostScript file line by line and gathers what its structuring comments state. Parse
// opens the file and runs ReadHeaderLine, ParseHeader, ParseBody and ParseTrailer in that order; a
// stage that fails ends the scan. They share one line buffer, and ParseBody begins with the line
// the header stage left in it. Findings go straight into the result given to Run, with m_index
// shared by the calls that add to the resource lists. Fail records the state from which Run
// derives its return value.
struct DscKeyword {
    const char* text;
    size_t length;
};

// The values index kKeywords, so both must keep the same order, with kKeywordCount last.
enum DscKey {
    kBoundingBox, kCreator, kCreationDate, kEndComments, kFor, kCopyright, kOrientation, kPages, kTitle,
    kBeginData, kBeginBinary, kPageBoundingBox, kAldPageBoundingBox, kTrailer, kDocumentMedia,
    kDocumentNeededResources, kDocumentSuppliedResources, kDocumentFonts, kDocumentNeededFonts,
    kDocumentSuppliedFonts, kDocumentProcSets, kDocumentNeededProcSets, kDocumentSuppliedProcSets,
    kDocumentNeededFiles, kDocumentSuppliedFiles, kBeginDocument, kEndDocument, kBeginFeature, kBeginResource,
    kIncludeResource, kBeginFile, kBeginFont, kBeginProcSet, kIncludeFile, kIncludeFont, kIncludeProcSet,
    kPolyBrushDataStart, kJobBoundingBox, kTextBoundingBox, kPicture, kPictureBoundingBox, kPolyBrushDataEnd,
    kAldImageFileName, kBeginObject, kEndObject, kAdoPaperArea, kKeywordCount
};

// sizeof counts the closing zero of the literal, hence the minus 1.
#define DSC_KEYWORD(s) DscKeyword{s, sizeof(s) - 1}
constexpr DscKeyword kKeywords[] = {
    DSC_KEYWORD("BoundingBox:"), DSC_KEYWORD("Creator:"), DSC_KEYWORD("CreationDate:"), DSC_KEYWORD("EndComments"),
    DSC_KEYWORD("For:"), DSC_KEYWORD("Copyright:"), DSC_KEYWORD("Orientation:"), DSC_KEYWORD("Pages:"),
    DSC_KEYWORD("Title:"), DSC_KEYWORD("BeginData:"), DSC_KEYWORD("BeginBinary:"), DSC_KEYWORD("PageBoundingBox:"),
    DSC_KEYWORD("ALDPageBoundingBox:"), DSC_KEYWORD("Trailer"), DSC_KEYWORD("DocumentMedia:"),
    DSC_KEYWORD("DocumentNeededResources:"), DSC_KEYWORD("DocumentSuppliedResources:"),
    DSC_KEYWORD("DocumentFonts:"), DSC_KEYWORD("DocumentNeededFonts:"), DSC_KEYWORD("DocumentSuppliedFonts:"),
    DSC_KEYWORD("DocumentProcSets:"), DSC_KEYWORD("DocumentNeededProcSets:"),
    DSC_KEYWORD("DocumentSuppliedProcSets:"), DSC_KEYWORD("DocumentNeededFiles:"),
    DSC_KEYWORD("DocumentSuppliedFiles:"), DSC_KEYWORD("BeginDocument:"), DSC_KEYWORD("EndDocument"),
    DSC_KEYWORD("BeginFeature:"), DSC_KEYWORD("BeginResource:"), DSC_KEYWORD("IncludeResource:"),
    DSC_KEYWORD("BeginFile:"), DSC_KEYWORD("BeginFont:"), DSC_KEYWORD("BeginProcSet:"), DSC_KEYWORD("IncludeFile:"),
    DSC_KEYWORD("IncludeFont:"), DSC_KEYWORD("IncludeProcSet:"), DSC_KEYWORD("PolyBrushDataStart"),
    DSC_KEYWORD("JobBoundingBox:"), DSC_KEYWORD("TextBoundingBox:"), DSC_KEYWORD("Picture:"),
    DSC_KEYWORD("PictureBoundingBox:"), DSC_KEYWORD("PolyBrushDataEnd"), DSC_KEYWORD("ALDImageFileName:"),
    DSC_KEYWORD("BeginObject:"), DSC_KEYWORD("EndObject"), DSC_KEYWORD("ADO_PaperArea:"),
};
#undef DSC_KEYWORD
// Catches a missing or surplus keyword, but not two that changed places.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == kKeywordCount, "one keyword per key");

// The value behind the keyword when text begins with it (byte for byte), else null.
const char* After(const char* text, DscKey key) {
    // Only the beginning is compared, so "EndDocument" also matches "EndDocumentSetup"; a caller
    // to whom that matters has to test further.
    const DscKeyword& k = kKeywords[key];
    return std::strncmp(text, k.text, k.length) == 0 ? text + k.length : nullptr;
}

// The second character is read only after a '%', so an empty line is not read past its end.
bool IsDscComment(const char* line) { return line[0] == '%' && line[1] == '%'; }
bool IsAppComment(const char* line) { return line[0] == '%' && line[1] != '%'; }

constexpr char kDscHeader[] = "%!PS-Adobe-";

// List states: which list a continuation line extends.
enum ListState {
    kNoList = 0, kAllFonts, kNeededFonts, kSuppliedFonts, kAllProcSets, kNeededProcSets, kSuppliedProcSets,
    kNeededFiles, kSuppliedFiles, kNeededResources, kSuppliedResources, kMedia
};

constexpr struct {
    DscKey key;
    ListState state;
} kListComments[] = {
    {kDocumentFonts, kAllFonts},
    {kDocumentNeededFonts, kNeededFonts},
    {kDocumentSuppliedFonts, kSuppliedFonts},
    {kDocumentProcSets, kAllProcSets},
    {kDocumentNeededProcSets, kNeededProcSets},
    {kDocumentSuppliedProcSets, kSuppliedProcSets},
    {kDocumentNeededFiles, kNeededFiles},
    {kDocumentSuppliedFiles, kSuppliedFiles},
    {kDocumentNeededResources, kNeededResources},
    {kDocumentSuppliedResources, kSuppliedResources},
    {kDocumentMedia, kMedia},
};

// Left and bottom down, right and top up to whole numbers.
CDblRect Widened(const CDblRect& r) {
    return CDblRect(std::floor(r.left), std::floor(r.bottom), std::ceil(r.right), std::ceil(r.top));
}

}  // namespace

// Limits below 2 are raised to 2; the buffer made in Parse has one character more than the limit.
CDscParser::CDscParser(int forceOpi, int maxLineLength)
    : m_forceOpi(forceOpi), m_maxLineLength(std::max(maxLineLength, 2)) {}

// The result is not cleared here, and header fields that are already filled are kept, so callers
// pass a fresh one. After a failure it may hold what was read up to that point.
bool CDscParser::Run(const char* path, CDscParseResult& result) {
    m_failureState = kOk;
    m_result = &result;
    m_index.Clear();
    try {
        Parse(path);
    } catch (const std::bad_alloc&) {
        // Exceptions from anywhere in the scan end here as failure states, so the cleanup below
        // runs for them too.
        Fail(kNoMemory);
    } catch (const CPsFileException&) {
        Fail(kFileError);
    }
    // File, buffer, result pointer and index are released after success and failure alike, so the
    // parser keeps no hold on the caller's result and can run again.
    m_file.reset();
    m_line = std::vector<char>();
    m_result = nullptr;
    m_index.Clear();
    return m_failureState == kOk;
}

void CDscParser::Parse(const char* path) {
    m_corelDraw = false;
    m_file = std::make_unique<CPsInputFile>();
    m_line.assign(size_t(m_maxLineLength) + 1, 0);
    CPsFileException error;
    if (!m_file->Open(path, &error)) {
        Fail(error.m_cause == CPsFileException::fileNotFound ? kFileNotFound : kFileError);
        return;
    }
    if (!ReadHeaderLine() || !ParseHeader()) return;
    // The path is entered once the header is accepted, even if the body fails later.
    m_result->m_path = path;
    // Finish runs only on a complete scan; after a failure the lists stay unmerged and the boxes
    // unresolved.
    if (ParseBody() && ParseTrailer()) m_result->Finish();
}

bool CDscParser::Fail(int state) {
    // The first failure wins, so a caller further up cannot replace the cause with a more general
    // state. The result is always false, which lets callers return it directly.
    if (m_failureState == kOk) m_failureState = state;
    return false;
}

bool CDscParser::NextLine() { return m_file->ReadLine(m_line.data(), m_maxLineLength) != nullptr; }

void CDscParser::SkipBytes(int64_t count) {
    if (count <= 0) return;
    uint64_t position = m_file->GetPosition(), length = m_file->GetLength();
    if (position >= length) return;
    // The count is compared with what is left instead of being added first, so a huge one cannot
    // wrap around. At position 900 of 1000, a count of 500 moves to 1000.
    uint64_t target = uint64_t(count) >= length - position ? length : position + uint64_t(count);
    m_file->Seek(int64_t(target), CPsInputFile::begin);
}

bool CDscParser::ReadHeaderLine() {
    m_file->Seek(0, CPsInputFile::begin);
    if (!NextLine()) return Fail(kNoHeaderLine);
    const char* p = Line();
    // A single Ctrl-D may stand before the header.
    if (*p == 4) ++p;
    if (std::strncmp(p, kDscHeader, sizeof kDscHeader - 1) != 0) return Fail(kNoHeaderLine);
    float level = 0;
    p = ScanFloat(p + sizeof kDscHeader - 1, level);
    if (!p) return Fail(kNoHeaderLine);
    m_result->m_dscLevel = level;
    while (*p == ' ' || *p == '\t') ++p;
    float epsf = 0;
    // "%!PS-Adobe-3.0 EPSF-3.0" sets both numbers to 3. Without a readable EPSF part the version
    // stays 0, which means "not EPS" to Finish, and the header is still accepted.
    if (std::strncmp(p, "EPSF-", 5) == 0 && ScanFloat(p + 5, epsf)) m_result->m_epsfVersion = epsf;
    return true;
}

bool CDscParser::ParseHeader() {
    m_boundingBoxSeen = false;
    m_listState = kNoList;
    if (!NextLine()) return Fail(kBadStructure);
    for (;;) {
        const char* line = Line();
        // A line that is no comment ends the header only after a bounding box comment. Until then
        // such lines are passed over, and the search goes on to "EndComments" or to the end of the
        // file, which is a failure. The ending line stays in the buffer for ParseBody.
        if ((line[0] != '%' || IsDscSpace(line[1])) && m_boundingBoxSeen) return true;
        if (IsDscComment(line)) {
            const char* text = line + 2;
            if (m_listState != kNoList && text[0] == '+') {
                ParseListComment(text);
            } else {
                // Any other "%%" comment closes the open list, so a later "%%+" line cannot extend
                // it by mistake.
                m_listState = kNoList;
                // Loads the next line because ParseBody starts with the line in the buffer; a file
                // that ends here has no body and fails.
                if (After(text, kEndComments)) return NextLine() || Fail(kBadStructure);
                if (!ParseHeaderComment(text)) ParseListComment(text);
            }
        } else if (IsAppComment(line)) {
            const char* value = After(line + 1, kAdoPaperArea);
            // The first valid paper area is kept; an invalid one may still be replaced.
            if (value && !m_result->m_paperArea.IsValid()) m_result->m_paperArea.Parse(value);
        }
        if (!NextLine()) return Fail(kBadStructure);
    }
}

// True means the keyword was recognised, even if its value was ignored, so ParseHeader does not
// try it as a list. Text fields keep their first non-empty value.
bool CDscParser::ParseHeaderComment(const char* text) {
    CDscParseResult& r = *m_result;
    const char* v;
    // The lambda holds v by reference and so sees the value set by the condition that led to the
    // call.
    auto setOnce = [&](CString& field, const char* separator) {
        if (field.IsEmpty()) field = ReadDscValue(v, separator);
    };
    if ((v = After(text, kTitle))) {
        setOnce(r.m_title, nullptr);
    } else if ((v = After(text, kCopyright))) {
        setOnce(r.m_copyright, nullptr);
    } else if ((v = After(text, kCreator))) {
        if (r.m_creator.IsEmpty()) {
            r.m_creator = ReadDscValue(v, ", ");
            // Makes ParseBody look for the bitmap lines that SkipCorelBitmap handles.
            if (std::strncmp(r.m_creator, "CorelDRAW", 9) == 0) m_corelDraw = true;
        }
    } else if ((v = After(text, kCreationDate))) {
        setOnce(r.m_creationDate, " ");
    } else if ((v = After(text, kFor))) {
        setOnce(r.m_for, ", ");
    } else if ((v = After(text, kBoundingBox))) {
        // Set before the value is looked at, so "(atend)" counts as seen too and lets the header
        // end; ParseTrailer then supplies the box.
        m_boundingBoxSeen = true;
        if (!r.m_boundingBox.IsValid() && !IsAtend(v)) {
            r.m_boundingBox.Parse(v);
            // The page box starts as a copy, which ParsePolyBrush may replace.
            r.m_pageBox = r.m_boundingBox;
        }
    } else if ((v = After(text, kPageBoundingBox))) {
        if (!r.m_headerPageBoundingBox.IsValid() && !IsAtend(v)) r.m_headerPageBoundingBox.Parse(v);
    } else if ((v = After(text, kOrientation))) {
        if (IsPortrait(v))
            r.m_orientation = 1;
        else if (IsLandscape(v))
            r.m_orientation = 2;
    } else if ((v = After(text, kPages))) {
        // With "(atend)" the count stays as it is until the trailer gives one.
        if (!IsAtend(v)) ScanInt(v, r.m_pageCount);
    } else if (auto plate = ParsePlateComment(text)) {
        r.m_plates.push_back(*plate);
    } else {
        return false;
    }
    return true;
}

bool CDscParser::ParseListComment(const char* text) {
    if (text[0] == '+') {
        // Without an open list the line is dropped but still counts as handled.
        if (m_listState != kNoList) FillList(m_listState, text + 1);
        return true;
    }
    for (const auto& list : kListComments) {
        if (const char* value = After(text, list.key)) {
            // The state is set even for "(atend)", which adds nothing itself, so continuation
            // lines are still taken in. ParseTrailer calls this method again for the real entries.
            m_listState = list.state;
            if (!IsAtend(value)) FillList(list.state, value);
            return true;
        }
    }
    return false;
}

void CDscParser::FillList(int state, const char* value) {
    CDscParseResult& r = *m_result;
    switch (state) {
    case kAllFonts: ReadStringList(r.m_allFonts, value, &m_index); break;
    case kNeededFonts: ReadStringList(r.m_neededFonts, value, &m_index); break;
    case kSuppliedFonts: ReadStringList(r.m_suppliedFonts, value, &m_index); break;
    case kAllProcSets: ReadResourceList(r.m_allProcSets, value, &m_index); break;
    case kNeededProcSets: ReadResourceList(r.m_neededProcSets, value, &m_index); break;
    case kSuppliedProcSets: ReadResourceList(r.m_suppliedProcSets, value, &m_index); break;
    case kNeededFiles: ReadStringList(r.m_neededFiles, value, &m_index); break;
    case kSuppliedFiles: ReadStringList(r.m_suppliedFiles, value, &m_index); break;
    // The two resource states name no list themselves: each line, continuations included, begins
    // with its own type word.
    case kNeededResources: FillTypedResources(true, value); break;
    case kSuppliedResources: FillTypedResources(false, value); break;
    case kMedia: ReadMediaList(r.m_media, value); break;
    default: break;
    }
}

void CDscParser::FillTypedResources(bool needed, const char* value) {
    CDscParseResult& r = *m_result;
    CString type;
    // For "font Helvetica Courier" the type is "font" and the rest goes to the font list. Types
    // other than font, procset and file are dropped.
    const char* rest = ReadPsToken(value, type);
    if (type.CompareNoCase("font") == 0)
        ReadStringList(needed ? r.m_neededFonts : r.m_suppliedFonts, rest, &m_index);
    else if (type.CompareNoCase("procset") == 0)
        ReadResourceList(needed ? r.m_neededProcSets : r.m_suppliedProcSets, rest, &m_index);
    else if (type.CompareNoCase("file") == 0)
        ReadStringList(needed ? r.m_neededFiles : r.m_suppliedFiles, rest, &m_index);
}

bool CDscParser::ParseBody() {
    // Only a starting value: PolyBrush or OPI comments met in the body replace it.
    m_result->m_docKind = m_result->m_plates.empty() ? kDscPlain : kDscPlates;
    m_depth = 0;
    m_embeddedHeaders = 0;
    int corelCountdown = 0;
    // The test stands at the end because the first body line is already in the buffer.
    do {
        const char* line = Line();
        if (IsDscComment(line)) {
            const char* text = line + 2;
            // An embedded header raises the count to 1, its trailer lowers it to 0, and the next
            // trailer ends the body. A trailer inside an open "BeginDocument:" is passed over.
            if (After(text, kTrailer)) {
                // An included EPS file without "BeginDocument:" brings its own trailer.
                if (m_embeddedHeaders > 0)
                    --m_embeddedHeaders;
                else if (m_depth <= 0)
                    return true;
            } else if (!ParseBodyComment(text)) {
                return false;
            }
        } else if (IsAppComment(line)) {
            const char* text = line + 1;
            if (After(text, kAldImageFileName)) {
                m_result->m_docKind = kDscOpiImages;
                // The call reads on from the current line to the end of the object, so the loop
                // continues behind it.
                if (!ParseOpiObject()) return false;
            } else if (const char* value = After(text, kAldPageBoundingBox)) {
                CDblRect box;
                box.Parse(value);
                MergeAldPageBoundingBox(box);
            } else if (std::strncmp(line, kDscHeader, sizeof kDscHeader - 1) == 0 && m_depth == 0) {
                // Counted only outside "BeginDocument:" blocks, where m_depth already tells that a
                // trailer belongs to an included file.
                ++m_embeddedHeaders;
            }
        } else if (m_corelDraw) {
            // After "@rax" the next four lines that are not comments are tried as a bitmap line,
            // the counter going 4, 3, 2, 1, 0; a hit ends the search at once.
            if (std::strncmp(line, "@rax", 4) == 0)
                corelCountdown = 4;
            else if (corelCountdown > 0)
                corelCountdown = SkipCorelBitmap(line) ? 0 : corelCountdown - 1;
        }
    } while (NextLine());
    // A file that ends without a trailer comment is accepted.
    return true;
}

// A body comment other than "Trailer"; false when a block fails.
bool CDscParser::ParseBodyComment(const char* text) {
    CDscParseResult& r = *m_result;
    const char* v;
    if (After(text, kPolyBrushDataStart)) {
        r.m_docKind = kDscPolyBrush;
        return ParsePolyBrush();
    }
    if ((v = After(text, kBeginBinary)) || (v = After(text, kBeginData))) {
        int64_t count = 0;
        // Skipping the stated bytes keeps raw data from being read as comments. Without a readable
        // count nothing is skipped and the lines are scanned as usual.
        if (ScanInt64(v, count)) SkipBytes(count);
    } else if ((v = After(text, kBeginDocument))) {
        ++m_depth;
        m_index.AddUnique(r.m_suppliedFiles, ReadDscValue(v));
    } else if (After(text, kEndDocument)) {
        // The keyword test matches "EndDocumentSetup" as well, which must not close an included
        // document. An unmatched "EndDocument" can bring the depth below 0, which the trailer test
        // treats like 0.
        if (std::strncmp(text, "EndDocumentSetup", 16) != 0) --m_depth;
    } else if ((v = After(text, kPageBoundingBox))) {
        r.m_bodyPageBoundingBox.Parse(v);
    } else {
        ParseResourceComment(text);
    }
    return true;
}

void CDscParser::ParseResourceComment(const char* text) {
    CDscParseResult& r = *m_result;
    const char* v;
    // "Begin" comments fill the supplied lists and "Include" comments the needed ones; the merge
    // in Finish later takes supplied items off the needed lists. One comment names a single item
    // here, unlike the header's lists.
    auto typed = [&](bool needed) {
        CString type, name;
        const char* rest = ReadPsToken(v, type);
        if (type.CompareNoCase("font") == 0) {
            ReadPsToken(rest, name);
            m_index.AddUnique(needed ? r.m_neededFonts : r.m_suppliedFonts, name);
        } else if (type.CompareNoCase("procset") == 0) {
            CDscResource resource;
            resource.Parse(rest);
            m_index.AddUnique(needed ? r.m_neededProcSets : r.m_suppliedProcSets, resource);
        } else if (type.CompareNoCase("file") == 0) {
            ReadPsToken(rest, name);
            m_index.AddUnique(needed ? r.m_neededFiles : r.m_suppliedFiles, name);
        }
    };
    auto resource = [&](CDscResourceList& list) {
        CDscResource procSet;
        procSet.Parse(v);
        m_index.AddUnique(list, procSet);
    };
    if ((v = After(text, kBeginFont)))
        m_index.AddUnique(r.m_suppliedFonts, ReadDscValue(v));
    else if ((v = After(text, kIncludeFont)))
        m_index.AddUnique(r.m_neededFonts, ReadDscValue(v));
    else if ((v = After(text, kBeginProcSet)))
        resource(r.m_suppliedProcSets);
    else if ((v = After(text, kIncludeProcSet)))
        resource(r.m_neededProcSets);
    else if ((v = After(text, kBeginFile)))
        m_index.AddUnique(r.m_suppliedFiles, ReadDscValue(v));
    else if ((v = After(text, kIncludeFile)))
        m_index.AddUnique(r.m_neededFiles, ReadDscValue(v));
    else if ((v = After(text, kBeginResource)))
        typed(false);
    else if ((v = After(text, kIncludeResource)))
        typed(true);
    else if ((v = After(text, kBeginFeature)))
        ReadFeature(r.m_features, v);
}

void CDscParser::MergeAldPageBoundingBox(const CDblRect& box) {
    CDblRect& b = m_result->m_bodyPageBoundingBox;
    // Without a valid box so far, the new one is taken as it is, even if it is invalid itself.
    if (!b.IsValid() || box.Contains(b)) {
        b = box;
        return;
    }
    // A second try allows for fractions. With 10 10 600 780 held, 10.4 9.5 600.2 781 does not
    // contain it, but widened to 10 9 601 781 it does and replaces it. Otherwise the held box
    // stays; the two are not joined.
    CDblRect widened = Widened(box);
    if (widened.Contains(b)) b = widened;
}

bool CDscParser::ParsePolyBrush() {
    CDscParseResult& r = *m_result;
    std::unique_ptr<COpiImage> pending;
    // Tells whether the block may end now: a named picture makes it false until a valid bounding
    // box arrives.
    bool complete = true;
    while (NextLine()) {
        if (!IsDscComment(Line())) continue;
        const char* text = Line() + 2;
        const char* v;
        if (After(text, kPolyBrushDataEnd)) {
            return complete || Fail(kBadStructure);
        } else if ((v = After(text, kJobBoundingBox))) {
            // Replaces the header's bounding box, and the text box below replaces the page box,
            // without a check for validity.
            r.m_boundingBox.Parse(v);
        } else if ((v = After(text, kTextBoundingBox))) {
            r.m_pageBox.Parse(v);
        } else if ((v = After(text, kPictureBoundingBox))) {
            // A picture box with no "Picture:" before it is ignored.
            if (!pending) continue;
            pending->m_position.Parse(v);
            if (!pending->m_fileName.IsEmpty() && pending->IsValid()) {
                r.m_opiImages.push_back(*pending);
                complete = true;
            } else {
                // Reached by an entry without a name, which is complete without being stored, or
                // by a named one with an unusable box, which leaves the block incomplete.
                complete = pending->m_fileName.IsEmpty();
            }
            pending.reset();
        } else if ((v = After(text, kPicture))) {
            CString name = ReadDscValue(v);
            if (name.CompareNoCase("NoPicture") == 0) name.Empty();
            pending = std::make_unique<COpiImage>(name);
            // A "NoPicture" entry needs no bounding box to complete the block.
            if (!name.IsEmpty()) complete = false;
        }
    }
    // The file ended before the closing comment, which fails even if all pictures were complete.
    return Fail(kBadStructure);
}

bool CDscParser::ParseOpiObject() {
    CDscParseResult& r = *m_result;
    std::unique_ptr<COpiImage> pending;
    bool complete = true;
    // Starts with the file name comment already in the buffer, the one that made ParseBody call.
    do {
        const char* line = Line();
        if (IsAppComment(line)) {
            const char* text = line + 1;
            if (const char* v = After(text, kAldImageFileName)) {
                // A further file name before the end of the object replaces the image begun
                // earlier, which is not stored.
                pending = std::make_unique<COpiImage>(ReadDscValue(v));
                complete = false;
            } else if (pending) {
                pending->ParseComment(text);
            }
        } else if (IsDscComment(line)) {
            const char* text = line + 2;
            const char* v;
            if ((v = After(text, kBeginBinary)) || (v = After(text, kBeginData))) {
                int64_t count = 0;
                if (ScanInt64(v, count)) SkipBytes(count);
                // Image data in the file itself makes the reference unnecessary unless m_forceOpi
                // is set: the pending image is dropped and the object counts as complete.
                if (!m_forceOpi) {
                    pending.reset();
                    complete = true;
                }
            } else if (After(text, kEndObject)) {
                if (pending) {
                    // An image is stored only here, at "EndObject", and only with a file name and
                    // valid data; otherwise the object is incomplete and the scan fails.
                    complete = !pending->m_fileName.IsEmpty() && pending->IsValid();
                    if (complete) r.m_opiImages.push_back(*pending);
                    pending.reset();
                }
                break;
            }
        }
    } while (NextLine());
    // Reaching the end of the file with an image still pending fails; with none pending it is
    // accepted.
    return complete || Fail(kBadStructure);
}

bool CDscParser::SkipCorelBitmap(const char* line) {
    constexpr char kBitmapTag[] = "/@cc load @BMP";
    size_t length = std::strlen(line);
    // The tag has 14 characters and is compared 16 before the end, so the last two characters of
    // the line may be anything.
    if (length <= 16 || std::strncmp(line + length - 16, kBitmapTag, sizeof kBitmapTag - 1) != 0) return false;
    int32_t v[4];
    const char* p = line;
    for (int32_t& value : v)
        if (!(p = ScanInt(p, value))) return false;
    const int64_t w = v[0], h = v[1], b = v[2], c = v[3];
    // Besides refusing other combinations, this keeps b and c from being 0 in the division below.
    if (!((b == 8 && c == 4) || (b == 8 && c == 1) || (b == 1 && c == 1))) return false;
    // Gives 15 for 8 and 4, 60 for 8 and 1, and 480 for 1 and 1.
    const int64_t k = 480 / b / c;
    int64_t rowBytes;
    if (k >= w) {
        // For w = 10, b = 8, c = 1 this is 9 * 2 + 4 = 22 bytes.
        rowBytes = ((c * w - 1) * b / 8) * 2 + 4;
    } else {
        int64_t q = w / k, rest = w - q * k;
        // For w = 100, b = 8, c = 1, k is 60, so q = 1 and rest = 40, which gives (40 + 61) * 2 +
        // 2 = 204 bytes.
        rowBytes = (((rest - 1) * b / 8 + 1) * c + 61 * q) * 2 + 2;
    }
    // Sizes of 0 or less skip nothing, yet the line still counts as a bitmap and ends the caller's
    // countdown.
    if (rowBytes > 0 && h > 0) {
        int64_t total = 0;
        // A product beyond 64 bits becomes the largest value, which SkipBytes cuts down to the end
        // of the file.
        if (__builtin_mul_overflow(rowBytes, h, &total)) total = INT64_MAX;
        SkipBytes(total);
    }
    return true;
}

bool CDscParser::ParseTrailer() {
    CDscParseResult& r = *m_result;
    m_listState = kNoList;
    while (NextLine()) {
        if (!IsDscComment(Line())) continue;
        const char* text = Line() + 2;
        if (m_listState != kNoList && text[0] == '+') {
            ParseListComment(text);
            continue;
        }
        m_listState = kNoList;
        const char* v;
        if ((v = After(text, kBoundingBox))) {
            // The trailer's box replaces the header's even if that one was valid, while a valid
            // page box is kept.
            r.m_boundingBox.Parse(v);
            if (!r.m_pageBox.IsValid()) r.m_pageBox = r.m_boundingBox;
        } else if ((v = After(text, kOrientation))) {
            if (IsPortrait(v))
                r.m_orientation = 1;
            else if (IsLandscape(v))
                r.m_orientation = 2;
        } else if ((v = After(text, kPages))) {
            ScanInt(v, r.m_pageCount);
        } else {
            // Lists the header announced with "(atend)" are filled here, and their "%%+" lines are
            // taken by the branch above.
            ParseListComment(text);
        }
    }
    // No comment found or missing in the trailer is a failure in itself, so reading to the end of
    // the file is the normal way out.
    return m_failureState == kOk;
}
