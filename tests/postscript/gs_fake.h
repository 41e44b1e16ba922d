// Helpers of the binding tests: the stand-in interpreter library (fixtures/fake_gsdll.cpp), opened
// a second time so the test can script it and read its log, and a progress box that records every
// notification and answers the polls from a script.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/abort_box.h"
#include "platform/base/progress.h"

#ifdef FAKE_GSDLL
class FakeGsLib {
public:
    explicit FakeGsLib(const char* path = FAKE_GSDLL, long revision = 10000) : m_handle(dlopen(path, RTLD_NOW)) {
        if (m_handle) Reset(revision);
    }
    ~FakeGsLib() {
        if (m_handle) dlclose(m_handle);
    }
    FakeGsLib(const FakeGsLib&) = delete;
    FakeGsLib& operator=(const FakeGsLib&) = delete;

    bool IsOpen() const { return m_handle != nullptr; }
    void Reset(long revision) { Fn<void (*)(long)>("fake_reset")(revision); }
    std::string Log() { return Fn<const char* (*)()>("fake_log")(); }
    void SetResults(int init, int cont) { Fn<void (*)(int, int)>("fake_set_results")(init, cont); }
    // trigger "": sent during init; else sent while a piece holding the trigger is executed.
    void Script(const char* trigger, int message, const char* text, unsigned long count) {
        Fn<void (*)(const char*, int, const char*, unsigned long, int, unsigned long)>("fake_script")(
            trigger, message, text, count, 0, 0);
    }
    void ScriptValue(const char* trigger, int message, unsigned long value, unsigned long count) {
        Fn<void (*)(const char*, int, const char*, unsigned long, int, unsigned long)>("fake_script")(
            trigger, message, nullptr, count, 1, value);
    }

private:
    template <class F>
    F Fn(const char* name) {
        return reinterpret_cast<F>(dlsym(m_handle, name));
    }
    void* m_handle;
};
#endif

struct Notification {
    int kind;
    std::string text;
    int64_t arg1, arg2;
    bool operator==(const Notification&) const = default;
};

class RecordingBox : public CAbortBox {
public:
    long OnNotify(PrgNfyHdr* header) override {
        std::string text;
        if (header->text) text = header->kind == PRGNFY_OUTPUT ? std::string(header->text, size_t(header->arg1)) : header->text;
        notes.push_back({header->kind, text, header->arg1, header->arg2});
        if (header->kind == PRGNFY_POLL) return polls < pollAnswers.size() ? pollAnswers[polls++] : (polls++, 0);
        if (header->kind == PRGNFY_OUTPUT) return long(header->arg1);
        return 0;
    }
    // The kinds in order, blank-separated.
    std::string Kinds() const {
        std::string kinds;
        for (const Notification& n : notes) kinds += (kinds.empty() ? "" : " ") + std::to_string(n.kind);
        return kinds;
    }
    std::vector<Notification> OfKind(int kind) const {
        std::vector<Notification> result;
        for (const Notification& n : notes)
            if (n.kind == kind) result.push_back(n);
        return result;
    }

    std::vector<Notification> notes;
    std::vector<long> pollAnswers;
    size_t polls = 0;
};
