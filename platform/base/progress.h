// CProgress: the notifier long work reports to. Members announce their amount of work and report the
// amount done with a phase code; the notifier sums them into the percentage, elapsed and estimated time
// of its box, polls the abort test, and forwards interpreter notifications to the box.
#pragma once

#include "platform/base/abort_box.h"

#include <cstdint>
#include <vector>

// What a member reports: an amount of work (in the member's own units) and the phase it is in.
struct PRGAMOUNT {
    std::int64_t amount = 0;
    int phase = 0;
};

class CProgress {
public:
    enum { idTotal = 0, idDone = 1 };
    using Clock = std::int64_t (*)();  // milliseconds of a steady clock

    // Box and abort test may be null: the work then runs unwatched and is never cancelled.
    explicit CProgress(CAbortBox* box = nullptr, ABORTPROC abortProc = nullptr);

    // Begins a run: forgets the members, restarts the clock, shows the phase and 0 %.
    void Start(int phase = 0);
    // Ends it: the last elapsed time, no estimate left, the members forgotten.
    void End();
    // Step of count (a count of 0 keeps the last one).
    void SetStep(int step, int count);
    // idTotal announces the member's total, idDone its amount done so far; both carry the phase. Returns 0
    // when the work is to stop.
    int MemberNotify(const void* member, int id, const PRGAMOUNT& amount);
    // Passes an interpreter notification to the box and returns its answer (0 without a box).
    long Notify(PrgNfyHdr* header);

    CAbortBox* GetBox() const { return m_box; }
    int GetPercent() const { return m_percent; }
    void SetClock(Clock clock) { m_clock = clock; }

private:
    struct Member {
        const void* member;
        std::int64_t total;
        std::int64_t done;
    };

    Member& Find(const void* member);
    void ShowPhase(int phase);
    void ShowWork();

    CAbortBox* m_box;
    ABORTPROC m_abortProc;
    Clock m_clock;
    std::vector<Member> m_members;
    std::size_t m_lastMember = 0;
    std::int64_t m_totalSum = 0;
    std::int64_t m_doneSum = 0;
    std::int64_t m_startMs = 0;
    int m_phase = -1;
    int m_percent = -1;
    long m_elapsed = -1;
    long m_estimated = -1;
    int m_count = 0;
};
