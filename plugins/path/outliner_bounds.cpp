// The stand-in path plug-in "Outliner": the contour of an image file is its clipping path when the file
// has one (the image editor's resource block of a raster EPS: resource 2999 names the path resource, whose
// closed subpaths are taken, curves flattened), else the rectangle of its "%%BoundingBox:" comment (a
// PostScript or EPS document, or a raster EPS, also behind a DOS EPS binary header), in points with y
// up. A file without a usable box makes the object's status non-zero. Both extract modes read the same
// contours.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/sdk/outliner.h"

namespace {

// This also limits the PostScript section read and the decoded resource bytes, so a huge or broken
// file costs bounded time and memory.
constexpr long kMaxHeader = 1L << 20;  // bytes searched for the comment

struct Point {
    double x, y;
};
using Contour = std::vector<Point>;

// The heap object behind an OUTLINER_PATH handle. Once a read fails, status stays non-zero until
// OUTLINER_INFO_RESET; a later successful read does not clear it.
struct PathObject {
    int32_t mode = 0;
    std::vector<Contour> contours;
    int32_t status = 0;
    intptr_t parameter = 0;
    intptr_t progress = 0;
    KNIFER_CONTEXT cutter = 0;
    // Borrowed, not copied: the record must stay alive while OUTLINER_Cut may use it. Null turns
    // cutting into a no-op.
    const KniferPathSink* sink = nullptr;
};

PathObject* From(OUTLINER_PATH path) { return reinterpret_cast<PathObject*>(path); }

// Built byte by byte, so the result does not depend on the machine's byte order or on alignment.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The PostScript section of the file: behind the DOS EPS header its offset and length, else all of it.
bool PostScriptRange(std::FILE* f, long* offset, long* length) {
    unsigned char head[12];
    *offset = 0;
    *length = kMaxHeader;
    // A file under 12 bytes cannot hold the binary header and is read as plain text. The seek also
    // clears the end-of-file state left by the short read.
    if (std::fread(head, 1, sizeof head, f) != sizeof head) return std::fseek(f, 0, SEEK_SET) == 0;
    if (Le32(head) == 0xC6D3D0C5u) {
        uint32_t start = Le32(head + 4), size = Le32(head + 8);
        // A start below 12 would lie inside the header itself; the upper limit keeps the cast
        // valid where long has 32 bits.
        if (start < sizeof head || start > 0x7FFFFFFFu) return false;
        *offset = static_cast<long>(start);
        *length = static_cast<long>(size < uint32_t(kMaxHeader) ? size : uint32_t(kMaxHeader));
    }
    return std::fseek(f, *offset, SEEK_SET) == 0;
}

// Writes box only on success. A deferred "(atend)" value fails the number scan, so TakeLine goes
// on trying later lines.
bool ParseBox(const std::string& line, double box[4]) {
    static const char kKey[] = "%%BoundingBox:";
    if (line.compare(0, sizeof kKey - 1, kKey) != 0) return false;
    double v[4];
    if (std::sscanf(line.c_str() + sizeof kKey - 1, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    // The scan accepts words such as "inf" and "nan", which would spoil every mapped coordinate.
    for (double d : v)
        if (!std::isfinite(d)) return false;
    // Width and height must be positive: "0 0 0 0" or swapped corners are refused.
    if (!(v[2] > v[0] && v[3] > v[1])) return false;
    std::memcpy(box, v, sizeof v);
    return true;
}

struct FileHeader {
    double box[4] = {0, 0, 0, 0};
    bool hasBox = false;
    std::vector<unsigned char> resources;  // the image editor's resource block, decoded
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one line's hex digits in pairs, skipping other characters: "% 38 42" appends 0x38 and
// 0x42. Pairs do not continue across lines; an odd last digit is dropped.
void AppendHex(const std::string& line, std::vector<unsigned char>& out) {
    int high = -1;
    for (std::size_t i = 1; i < line.size(); ++i) {  // after the leading '%'
        const int d = HexDigit(line[i]);
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<unsigned char>(high << 4 | d));
            high = -1;
        }
    }
}

// Handles one header line; false when the header is done.
bool TakeLine(const std::string& line, FileHeader& h, bool& inResources) {
    if (inResources) {
        // Tested before the hex decoding, because the end line also starts with '%' and its
        // letters E and d would decode as a byte 0xED.
        if (line.compare(0, 13, "%EndPhotoshop") == 0) return false;
        // The limit is checked before a line is appended, so the block can exceed it by the bytes
        // of one line.
        if (!line.empty() && line[0] == '%' && h.resources.size() < std::size_t(kMaxHeader)) AppendHex(line, h.resources);
        return true;
    }
    // The first usable box wins. Boxes are looked for only outside the resource block, and its end
    // line ends the header.
    if (!h.hasBox) h.hasBox = ParseBox(line, h.box);
    if (line.compare(0, 16, "%BeginPhotoshop:") == 0) inResources = true;
    return true;
}

// Succeeds only with a box, even if resources were found: path knots are fractions that need the
// box to become points.
bool ReadHeader(const char* file, FileHeader& h) {
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return false;
    long offset = 0, length = 0;
    if (PostScriptRange(f, &offset, &length)) {
        std::string line;
        bool inResources = false, going = true;
        for (long read = 0; read < length && going; ++read) {
            int c = std::fgetc(f);
            if (c == EOF) break;
            // Either character ends a line, so CR LF yields an extra empty line, which TakeLine
            // ignores.
            if (c == '\r' || c == '\n') {
                going = TakeLine(line, h, inResources);
                line.clear();
            } else if (line.size() < (inResources ? 4096u : 256u)) {
                // Characters past the limit are dropped up to the next line end. Resource lines
                // get the larger limit because lost hex digits would shift all the data after
                // them.
                line.push_back(static_cast<char>(c));
            }
        }
        // Handles a last line that has no line ending, or one cut off by the length limit.
        if (going) TakeLine(line, h, inResources);
    }
    std::fclose(f);
    return h.hasBox;
}

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

// data points into the block given to Resources, which must outlive this record and stay
// unchanged.
struct Resource {
    uint16_t id;
    std::string name;
    const unsigned char* data;
    uint32_t size;
};

// Walks the records: signature, id, length-prefixed name, size, data. The first damaged record
// ends the walk; those before it are kept.
std::vector<Resource> Resources(const std::vector<unsigned char>& block) {
    std::vector<Resource> out;
    std::size_t pos = 0;
    const std::size_t n = block.size();
    while (pos + 8 <= n && std::memcmp(&block[pos], "8BIM", 4) == 0) {
        const uint16_t id = Be16(&block[pos + 4]);
        const std::size_t nameLength = block[pos + 6];
        // Length byte and name together are padded to an even count: a name of 4 takes 6 bytes,
        // and so does a name of 5.
        std::size_t at = pos + 6 + ((1 + nameLength + 1) & ~std::size_t(1));
        if (at + 4 > n || pos + 7 + nameLength > n) break;
        const uint32_t size = Be32(&block[at]);
        at += 4;
        // Compared with the bytes left rather than by adding to at, so a huge size cannot wrap
        // around.
        if (size > n - at) break;
        out.push_back({id, std::string(reinterpret_cast<const char*>(&block[pos + 7]), nameLength), &block[at], size});
        // Data is padded to even length too: a size of 5 advances by 6.
        pos = at + size + (size & 1);
    }
    return out;
}

// A knot of a path record: the control point before, the anchor and the control point after, as
// (x, y) fractions of the image's width and height from its top-left corner.
struct Knot {
    Point before, anchor, after;
};

Point Fraction(const unsigned char* p) {
    // Signed fixed point with 24 fraction bits, vertical value first: 0x00800000 gives 0.5.
    // Negative values lie outside the image.
    const double v = int32_t(Be32(p)) / 16777216.0, hz = int32_t(Be32(p + 4)) / 16777216.0;
    return {hz, v};
}

// Appends the points after a's anchor up to and including b's anchor. The start is left out, so
// joined segments do not repeat it.
void AddSegment(const Knot& a, const Knot& b, const double box[4], Contour& out) {
    // Fractions run down from the top, points run up: in the box 0 0 200 100, (0.25, 0.25) becomes
    // (50, 75).
    auto map = [&](Point f) { return Point{box[0] + f.x * (box[2] - box[0]), box[3] - f.y * (box[3] - box[1])}; };
    // Exact comparison works here, since equal stored values decode to equal doubles. One step is
    // then enough; a curve gets eight.
    const bool straight = a.after.x == a.anchor.x && a.after.y == a.anchor.y && b.before.x == b.anchor.x &&
                          b.before.y == b.anchor.y;
    const int steps = straight ? 1 : 8;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        // Cubic Bezier weights. At the last step t is exactly 1, so the segment ends on b's anchor
        // without rounding drift.
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        out.push_back(map({w0 * a.anchor.x + w1 * a.after.x + w2 * b.before.x + w3 * b.anchor.x,
                           w0 * a.anchor.y + w1 * a.after.y + w2 * b.before.y + w3 * b.anchor.y}));
    }
}

// The closed subpaths of a path resource (26-byte records), flattened, in points.
std::vector<Contour> ClosedSubpaths(const Resource& path, const double box[4]) {
    std::vector<Contour> out;
    std::vector<Knot> knots;
    // Knots announced by the current length record; further ones are ignored. It is zero before
    // the first length record.
    std::size_t expected = 0;
    auto finish = [&] {
        if (knots.size() >= 2) {
            Contour c;
            // The modulo joins the last knot back to the first.
            for (std::size_t i = 0; i < knots.size(); ++i) AddSegment(knots[i], knots[(i + 1) % knots.size()], box, c);
            // For straight knots A, B, C the segments give B, C, A; moving the last point to the
            // front gives A, B, C, and the close call draws the final edge.
            c.insert(c.begin(), c.back());  // start at the first anchor
            c.pop_back();
            out.push_back(std::move(c));
        }
        knots.clear();
    };
    for (uint32_t at = 0; at + 26 <= path.size; at += 26) {
        const unsigned char* r = path.data + at;
        const uint16_t selector = Be16(r);
        if (selector == 0) {
            finish();
            expected = Be16(r + 2);
        } else if ((selector == 1 || selector == 2) && knots.size() < expected) {
            // Each point takes 8 bytes, after the two selector bytes.
            knots.push_back({Fraction(r + 2), Fraction(r + 10), Fraction(r + 18)});
        } else if (selector == 3) {
            finish();
            expected = 0;  // open subpaths are not cut
        }
    }
    // No record follows the last subpath to flush it.
    finish();
    return out;
}

// An empty result means no clip name, no path of that name or no closed subpath in it; the caller
// then uses the box. With several name resources the last one counts.
std::vector<Contour> ClippingPath(const FileHeader& h) {
    const std::vector<Resource> resources = Resources(h.resources);
    std::string clipName;
    bool hasClip = false;
    for (const Resource& r : resources)
        if (r.id == 2999 && r.size >= 1 && r.data[0] < r.size) {
            clipName.assign(reinterpret_cast<const char*>(r.data + 1), r.data[0]);
            hasClip = true;
        }
    if (!hasClip) return {};
    for (const Resource& r : resources)
        if (r.id >= 2000 && r.id <= 2997 && r.name == clipName) return ClosedSubpaths(r, h.box);
    return {};
}

Point Map(const OutlinerMatrix& m, Point p) { return {m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty}; }

// Shared by OUTLINER_Cut and OUTLINER_Draw, so both emit the same sequence: one move, the lines,
// one close for each contour.
template <class Move, class Line, class Close>
void Trace(const PathObject& o, Move move, Line line, Close close) {
    for (const Contour& contour : o.contours) {
        if (contour.empty()) continue;
        move(contour[0]);
        for (std::size_t i = 1; i < contour.size(); ++i) line(contour[i]);
        close();
    }
}

}  // namespace

extern "C" {

OUTLINER_EXPORT uint16_t OUTLINER_GetVersion(void) { return OUTLINER_VERSION; }

// The caller owns the object and ends it with OUTLINER_Destroy.
OUTLINER_EXPORT OUTLINER_PATH OUTLINER_Create(const CldSettings*, int32_t extractMode) {
    auto* o = new PathObject;
    o->mode = extractMode;
    return reinterpret_cast<OUTLINER_PATH>(o);
}

OUTLINER_EXPORT void OUTLINER_Destroy(OUTLINER_PATH path) { delete From(path); }

// Set codes take the value in data itself; get codes treat data as an address and skip the write
// when it is null, still returning 1. Unknown codes return 0.
OUTLINER_EXPORT int32_t OUTLINER_GetInfo(OUTLINER_PATH path, int32_t code, intptr_t, intptr_t data) {
    PathObject* o = From(path);
    if (!o) return 0;
    switch (code) {
    case OUTLINER_INFO_STATUS:
        if (data) *reinterpret_cast<int32_t*>(data) = o->status;
        return 1;
    case OUTLINER_INFO_GETPARAM:
        if (data) *reinterpret_cast<intptr_t*>(data) = o->parameter;
        return 1;
    case OUTLINER_INFO_COUNT:
        if (data) *reinterpret_cast<int32_t*>(data) = static_cast<int32_t>(o->contours.size());
        return 1;
    case OUTLINER_INFO_SETPROGRESS: o->progress = data; return 1;
    case OUTLINER_INFO_GETPROGRESS:
        if (data) *reinterpret_cast<intptr_t*>(data) = o->progress;
        return 1;
    case OUTLINER_INFO_SETPARAM: o->parameter = data; return 1;
    // Parameter, progress, cutter and sink survive a reset.
    case OUTLINER_INFO_RESET:
        o->contours.clear();
        o->status = 0;
        return 1;
    case OUTLINER_INFO_SETCUTTER: o->cutter = data; return 1;
    case OUTLINER_INFO_GETCUTTER:
        if (data) *reinterpret_cast<KNIFER_CONTEXT*>(data) = o->cutter;
        return 1;
    case OUTLINER_INFO_SETSINK: {
        auto* sink = reinterpret_cast<const KniferPathSink*>(data);
        // A null or too short record removes any earlier sink, yet the call still returns 1.
        o->sink = sink && sink->size >= sizeof(KniferPathSink) ? sink : nullptr;
        return 1;
    }
    default: return 0;
    }
}

// Adds to the contours already held, so several files can be collected in one object. On failure
// they stay as they were.
OUTLINER_EXPORT int32_t OUTLINER_GetFromFile(OUTLINER_PATH path, const char* file, const void*) {
    PathObject* o = From(path);
    if (!o) return 0;
    FileHeader h;
    if (!file || !ReadHeader(file, h)) {
        o->status = 1;
        return 0;
    }
    std::vector<Contour> clip = ClippingPath(h);
    if (!clip.empty()) {
        o->contours.insert(o->contours.end(), clip.begin(), clip.end());
        return 1;
    }
    const double* box = h.box;
    // Counter-clockwise from the lower left corner, as y points up; closing supplies the fourth
    // edge.
    o->contours.push_back({{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}});
    return 1;
}

OUTLINER_EXPORT int32_t OUTLINER_Transform(OUTLINER_PATH path, const OutlinerMatrix* matrix) {
    PathObject* o = From(path);
    if (!o || !matrix) return 0;
    for (Contour& contour : o->contours)
        for (Point& p : contour) p = Map(*matrix, p);
    return 1;
}

OUTLINER_EXPORT void OUTLINER_AppendFrom(OUTLINER_PATH path, OUTLINER_PATH other) {
    PathObject* o = From(path);
    PathObject* src = From(other);
    // Appending an object to itself is refused, because inserting a vector's own range into it is
    // undefined.
    if (!o || !src || o == src) return;
    o->contours.insert(o->contours.end(), src->contours.begin(), src->contours.end());
    // Passes a source's failure on, but a clean source does not erase the target's own.
    if (src->status) o->status = src->status;
}

// Uses the cutter argument, not the one stored through OUTLINER_INFO_SETCUTTER.
OUTLINER_EXPORT void OUTLINER_Cut(OUTLINER_PATH path, KNIFER_CONTEXT cutter) {
    PathObject* o = From(path);
    if (!o || !o->sink || !cutter) return;
    const KniferPathSink& s = *o->sink;
    Trace(
        *o, [&](Point p) { s.moveTo(cutter, p.x, p.y); }, [&](Point p) { s.lineTo(cutter, p.x, p.y); },
        [&] { s.closePath(cutter); });
}

OUTLINER_EXPORT void OUTLINER_Dump(OUTLINER_PATH, const char*) {}
OUTLINER_EXPORT void OUTLINER_FlattenFrom(OUTLINER_PATH path, OUTLINER_PATH other, double, int32_t) {
    OUTLINER_AppendFrom(path, other);  // the contours are polygons already
}

// Copies the record, so the caller's may go away, but the context pointer in it is shared and must
// last as long as drawing goes on. The size check keeps the copy from reading past a shorter
// record.
OUTLINER_EXPORT OUTLINER_DC OUTLINER_CreateCutDC(const OutlinerCanvas* canvas) {
    if (!canvas || canvas->size < sizeof(OutlinerCanvas)) return 0;
    return reinterpret_cast<OUTLINER_DC>(new OutlinerCanvas(*canvas));
}

OUTLINER_EXPORT void OUTLINER_DestroyCutDC(OUTLINER_DC dc) { delete reinterpret_cast<OutlinerCanvas*>(dc); }

OUTLINER_EXPORT void OUTLINER_Draw(OUTLINER_PATH path, OUTLINER_DC dc) {
    PathObject* o = From(path);
    auto* canvas = reinterpret_cast<const OutlinerCanvas*>(dc);
    if (!o || !canvas) return;
    Trace(
        *o, [&](Point p) { canvas->moveTo(canvas->context, p.x, p.y); },
        [&](Point p) { canvas->lineTo(canvas->context, p.x, p.y); }, [&] { canvas->closePath(canvas->context); });
}

}  // extern "C"
