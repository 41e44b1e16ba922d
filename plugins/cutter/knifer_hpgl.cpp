// The stand-in cutter plug-in "Knifer": one context per cut environment, writing HP-GL to the file named
// by the environment's Port (an absolute path) between job open and job close.
//
// Settings: Port; MarginLeft, MarginRight, MarginTop, MarginBottom (millimetres, default 10);
// MarkFile (registration-mark image file name, default none); MarkCorners (bits as in knifer.h, default 0);
// MarkMode (default 0).
// Each sheet: "IN;" at its start with the job name as a label when one was given, "SP1;" for the tool, a
// pass per StartPass/EndPass pair, and "PU0,0;SP0;" at its end. Contours come through the path sink in
// points and go out in plotter units (1016 per inch, rounded): "PUx,y;" to a contour's start, "PDx,y;"
// per segment, and back to the start on a close. Passes (default 1) sets how many passes a sheet takes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/sdk/knifer.h"

namespace {

struct Context {
    const CldSettings* env = nullptr;
    double margins[4] = {10, 10, 10, 10};
    std::string markFile;
    std::int32_t markCorners = 0;
    std::int32_t markMode = 0;
    double sheetLength = 0, sheetWidth = 0;
    std::string jobName;
    std::string colour;
    std::int32_t (*abortProc)() = nullptr;
    std::FILE* port = nullptr;
    int passes = 0;
    int wantedPasses = 1;
    bool open = false;  // a contour is started
    long startX = 0, startY = 0;
};

std::string GetText(const CldSettings* env, const char* key, const char* def) {
    if (!env || !env->getString) return def;
    std::uint32_t length = env->getString(env->context, key, def, nullptr, 0);
    std::vector<char> buffer(length + 1);
    env->getString(env->context, key, def, buffer.data(), length + 1);
    return std::string(buffer.data());
}

double GetMillimetres(const CldSettings* env, const char* key, double def) {
    std::string text = GetText(env, key, "");
    if (text.empty()) return def;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && value >= 0 && value < 10000 ? value : def;
}

Context* From(KNIFER_CONTEXT context) { return reinterpret_cast<Context*>(context); }

void Write(Context* c, const std::string& text) {
    if (c->port) std::fputs(text.c_str(), c->port);
}

long PlotterUnits(double points) {
    double units = std::round(points * 1016.0 / 72.0);
    return units > -1e9 && units < 1e9 ? static_cast<long>(units) : 0;
}

void Command(Context* c, const char* op, long x, long y) {
    Write(c, std::string(op) + std::to_string(x) + "," + std::to_string(y) + ";");
}

void SinkMoveTo(intptr_t context, double x, double y) {
    Context* c = From(context);
    if (!c) return;
    c->startX = PlotterUnits(x);
    c->startY = PlotterUnits(y);
    c->open = true;
    Command(c, "PU", c->startX, c->startY);
}

void SinkLineTo(intptr_t context, double x, double y) {
    Context* c = From(context);
    if (c && c->open) Command(c, "PD", PlotterUnits(x), PlotterUnits(y));
}

void SinkClose(intptr_t context) {
    Context* c = From(context);
    if (!c || !c->open) return;
    Command(c, "PD", c->startX, c->startY);
    Write(c, "\n");
    c->open = false;
}

const KniferPathSink kSink = {sizeof(KniferPathSink), SinkMoveTo, SinkLineTo, SinkClose};

}  // namespace

extern "C" {

KNIFER_EXPORT uint16_t KNIFER_GetVersion(void) { return KNIFER_VERSION; }

KNIFER_EXPORT KNIFER_CONTEXT KNIFER_Create(const CldSettings* cutEnvironment) {
    if (!cutEnvironment) return 0;
    auto* c = new Context;
    c->env = cutEnvironment;
    static const char* kKeys[4] = {"MarginLeft", "MarginRight", "MarginTop", "MarginBottom"};
    for (int i = 0; i < 4; ++i) c->margins[i] = GetMillimetres(cutEnvironment, kKeys[i], 10);
    c->markFile = GetText(cutEnvironment, "MarkFile", "");
    c->markCorners = cutEnvironment->getInt(cutEnvironment->context, "MarkCorners", 0) & 0xF;
    c->markMode = cutEnvironment->getInt(cutEnvironment->context, "MarkMode", 0);
    c->wantedPasses = cutEnvironment->getInt(cutEnvironment->context, "Passes", 1);
    if (c->wantedPasses < 1 || c->wantedPasses > 16) c->wantedPasses = 1;
    return reinterpret_cast<KNIFER_CONTEXT>(c);
}

KNIFER_EXPORT void KNIFER_Destroy(KNIFER_CONTEXT context) {
    Context* c = From(context);
    if (!c) return;
    if (c->port) std::fclose(c->port);
    delete c;
}

KNIFER_EXPORT int32_t KNIFER_GetInfo(KNIFER_CONTEXT context, int32_t code, intptr_t, intptr_t data) {
    Context* c = From(context);
    if (!c) return 0;
    switch (code) {
    case KNIFER_INFO_MARGINLEFT:
    case KNIFER_INFO_MARGINRIGHT:
    case KNIFER_INFO_MARGINTOP:
    case KNIFER_INFO_MARGINBOTTOM:
        if (data) *reinterpret_cast<double*>(data) = c->margins[code - KNIFER_INFO_MARGINLEFT];
        return 1;
    case KNIFER_INFO_MARKFILE:
        if (data) *reinterpret_cast<const char**>(data) = c->markFile.empty() ? nullptr : c->markFile.c_str();
        return 1;
    case KNIFER_INFO_MARKCORNERS:
        if (data) *reinterpret_cast<std::int32_t*>(data) = c->markCorners;
        return 1;
    case KNIFER_INFO_MARKMODE:
        if (data) *reinterpret_cast<std::int32_t*>(data) = c->markMode;
        return 1;
    case KNIFER_INFO_SHEETLENGTH:
        if (data) c->sheetLength = *reinterpret_cast<const double*>(data);
        return 1;
    case KNIFER_INFO_SHEETWIDTH:
        if (data) c->sheetWidth = *reinterpret_cast<const double*>(data);
        return 1;
    case KNIFER_INFO_ABORTPROC: c->abortProc = reinterpret_cast<std::int32_t (*)()>(data); return 1;
    case KNIFER_INFO_ABORTBOX:
    case KNIFER_INFO_PROGRESS: return 1;
    case KNIFER_INFO_JOBNAME: c->jobName = data ? reinterpret_cast<const char*>(data) : ""; return 1;
    case KNIFER_INFO_EDITSETTINGS:
    case KNIFER_INFO_EDITCOLORS: return 0;  // no editors of its own
    case KNIFER_INFO_SETCOLOR: c->colour = data ? reinterpret_cast<const char*>(data) : ""; return 1;
    case KNIFER_INFO_CHANGED:
    case KNIFER_INFO_COLORSCHANGED:
        if (data) *reinterpret_cast<std::int32_t*>(data) = 0;
        return 1;
    case KNIFER_INFO_PATHSINK:
        if (data) *reinterpret_cast<const KniferPathSink**>(data) = &kSink;
        return 1;
    default: return 0;
    }
}

KNIFER_EXPORT int32_t KNIFER_JobOpen(KNIFER_CONTEXT context) {
    Context* c = From(context);
    if (!c || c->port) return 0;
    std::string port = GetText(c->env, "Port", "");
    if (port.empty() || port[0] != '/') return 0;
    c->port = std::fopen(port.c_str(), "wb");
    return c->port ? 1 : 0;
}

KNIFER_EXPORT void KNIFER_JobClose(KNIFER_CONTEXT context) {
    Context* c = From(context);
    if (!c || !c->port) return;
    std::fclose(c->port);
    c->port = nullptr;
}

KNIFER_EXPORT int32_t KNIFER_StartJob(KNIFER_CONTEXT context) {
    Context* c = From(context);
    if (!c || !c->port) return 0;
    Write(c, "IN;");
    // A label text ends with ETX; the name must not hold one.
    if (!c->jobName.empty() && c->jobName.find('\x03') == std::string::npos) Write(c, "LB" + c->jobName + "\x03;");
    Write(c, "SP1;\n");
    c->passes = 0;
    return 1;
}

KNIFER_EXPORT void KNIFER_EndJob(KNIFER_CONTEXT context) {
    Context* c = From(context);
    if (c) Write(c, "PU0,0;SP0;\n");
}

KNIFER_EXPORT int32_t KNIFER_StartPass(KNIFER_CONTEXT context) {
    Context* c = From(context);
    if (!c) return 0;
    ++c->passes;
    Write(c, "PU0,0;\n");
    return 1;
}

KNIFER_EXPORT int32_t KNIFER_EndPass(KNIFER_CONTEXT context) {
    Context* c = From(context);
    if (!c) return 1;
    if (c->port) std::fflush(c->port);
    return c->passes >= c->wantedPasses ? 1 : 0;
}

}  // extern "C"
