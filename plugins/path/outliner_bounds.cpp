// The stand-in path plug-in "Outliner": the contour of an image file is the rectangle of its
// "%%BoundingBox:" comment (a PostScript or EPS document, or a raster EPS, also behind a DOS EPS binary
// header), in points with y up. A file without a usable box makes the object's status non-zero. Both
// extract modes read the same contour.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/sdk/outliner.h"

namespace {

constexpr long kMaxHeader = 1L << 20;  // bytes searched for the comment

struct Point {
    double x, y;
};
using Contour = std::vector<Point>;

struct PathObject {
    int32_t mode = 0;
    std::vector<Contour> contours;
    int32_t status = 0;
    intptr_t parameter = 0;
    intptr_t progress = 0;
    KNIFER_CONTEXT cutter = 0;
    const KniferPathSink* sink = nullptr;
};

PathObject* From(OUTLINER_PATH path) { return reinterpret_cast<PathObject*>(path); }

uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The PostScript section of the file: behind the DOS EPS header its offset and length, else all of it.
bool PostScriptRange(std::FILE* f, long* offset, long* length) {
    unsigned char head[12];
    *offset = 0;
    *length = kMaxHeader;
    if (std::fread(head, 1, sizeof head, f) != sizeof head) return std::fseek(f, 0, SEEK_SET) == 0;
    if (Le32(head) == 0xC6D3D0C5u) {
        uint32_t start = Le32(head + 4), size = Le32(head + 8);
        if (start < sizeof head || start > 0x7FFFFFFFu) return false;
        *offset = static_cast<long>(start);
        *length = static_cast<long>(size < uint32_t(kMaxHeader) ? size : uint32_t(kMaxHeader));
    }
    return std::fseek(f, *offset, SEEK_SET) == 0;
}

bool ParseBox(const std::string& line, double box[4]) {
    static const char kKey[] = "%%BoundingBox:";
    if (line.compare(0, sizeof kKey - 1, kKey) != 0) return false;
    double v[4];
    if (std::sscanf(line.c_str() + sizeof kKey - 1, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    for (double d : v)
        if (!std::isfinite(d)) return false;
    if (!(v[2] > v[0] && v[3] > v[1])) return false;
    std::memcpy(box, v, sizeof v);
    return true;
}

bool ReadBoundingBox(const char* file, double box[4]) {
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return false;
    long offset = 0, length = 0;
    bool found = false;
    if (PostScriptRange(f, &offset, &length)) {
        std::string line;
        for (long read = 0; read < length && !found; ++read) {
            int c = std::fgetc(f);
            if (c == EOF) break;
            if (c == '\r' || c == '\n') {
                found = ParseBox(line, box);
                line.clear();
            } else if (line.size() < 256) {
                line.push_back(static_cast<char>(c));
            }
        }
        if (!found) found = ParseBox(line, box);
    }
    std::fclose(f);
    return found;
}

Point Map(const OutlinerMatrix& m, Point p) { return {m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty}; }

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

OUTLINER_EXPORT OUTLINER_PATH OUTLINER_Create(const CldSettings*, int32_t extractMode) {
    auto* o = new PathObject;
    o->mode = extractMode;
    return reinterpret_cast<OUTLINER_PATH>(o);
}

OUTLINER_EXPORT void OUTLINER_Destroy(OUTLINER_PATH path) { delete From(path); }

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
        o->sink = sink && sink->size >= sizeof(KniferPathSink) ? sink : nullptr;
        return 1;
    }
    default: return 0;
    }
}

OUTLINER_EXPORT int32_t OUTLINER_GetFromFile(OUTLINER_PATH path, const char* file, const void*) {
    PathObject* o = From(path);
    if (!o) return 0;
    double box[4];
    if (!file || !ReadBoundingBox(file, box)) {
        o->status = 1;
        return 0;
    }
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
    if (!o || !src || o == src) return;
    o->contours.insert(o->contours.end(), src->contours.begin(), src->contours.end());
    if (src->status) o->status = src->status;
}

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
