// CProgress: sums the members' work into percentage and times, polls the abort test.
#include "platform/base/progress.h"

#include <algorithm>
#include <chrono>

namespace {

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so elapsed times cannot run
    // backwards.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CProgress::CProgress(CAbortBox* box, ABORTPROC abortProc)
    : m_box(box), m_abortProc(abortProc), m_clock(SteadyMilliseconds) {}

void CProgress::Start(int phase) {
    m_members.clear();
    m_lastMember = 0;
    m_totalSum = m_doneSum = 0;
    m_startMs = m_clock();
    // Percentages and seconds are not negative, so -1 differs from any first value and makes the
    // calls below fill the whole box. The start time must be set before them.
    m_phase = m_percent = -1;
    m_elapsed = m_estimated = -1;
    ShowPhase(phase);
    ShowWork();
}

void CProgress::End() {
    // Must come before the sums are cleared, so the box gets the final percentage instead of 0.
    ShowWork();
    if (m_box && m_estimated != 0) m_box->UpdateEstimatedTime(0);
    m_estimated = 0;
    m_members.clear();
    m_lastMember = 0;
    m_totalSum = m_doneSum = 0;
}

void CProgress::SetStep(int step, int count) {
    if (count != 0) m_count = count;
    if (m_box) m_box->UpdateStep(step, m_count);
}

// Members are told apart by address, and an unknown one is added with zero work. The last hit is
// tried first to spare the search. The reference holds only until the next Find, since adding a
// member may move the others.
CProgress::Member& CProgress::Find(const void* member) {
    if (m_lastMember < m_members.size() && m_members[m_lastMember].member == member) return m_members[m_lastMember];
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i].member == member) {
            m_lastMember = i;
            return m_members[i];
        }
    }
    m_members.push_back(Member{member, 0, 0});
    m_lastMember = m_members.size() - 1;
    return m_members.back();
}

int CProgress::MemberNotify(const void* member, int id, const PRGAMOUNT& amount) {
    if (id == idTotal || id == idDone) {
        Member& m = Find(member);
        if (id == idTotal) {
            // The sums are adjusted by differences, so they stay correct without walking all
            // members. If a member with total 200 and done 50 reports a new total of 40, done is
            // clamped to 40 and the sums change by -160 and -10.
            m_totalSum -= m.total;
            m.total = std::max<std::int64_t>(amount.amount, 0);
            m_totalSum += m.total;
        }
        // Work reported before a total is clamped to 0, because the member's total is still 0;
        // this keeps the overall fraction between 0 and 1.
        std::int64_t done = std::clamp<std::int64_t>(id == idDone ? amount.amount : m.done, 0, m.total);
        m_doneSum += done - m.done;
        m.done = done;
    }
    ShowPhase(amount.phase);
    ShowWork();
    // Polled on every notification, whatever its id. A result of 0 tells the caller to stop;
    // without an abort procedure it is always 1.
    if (m_abortProc) return m_abortProc(m_box, 0) ? 1 : 0;
    return 1;
}

long CProgress::Notify(PrgNfyHdr* header) { return m_box && header ? m_box->OnNotify(header) : 0; }

void CProgress::ShowPhase(int phase) {
    if (phase == m_phase) return;
    m_phase = phase;
    if (m_box) m_box->UpdatePhase(phase);
}

void CProgress::ShowWork() {
    double fraction = m_totalSum > 0 ? double(m_doneSum) / double(m_totalSum) : 0.0;
    // Truncated, not rounded, so 199 of 200 shows 99.
    int percent = int(fraction * 100.0);
    if (percent != m_percent) {
        m_percent = percent;
        if (m_box) m_box->UpdateWorkDone(percent);
    }
    std::int64_t elapsedMs = std::max<std::int64_t>(m_clock() - m_startMs, 0);
    long seconds = long(elapsedMs / 1000);
    // Both times are refreshed only when the whole second changes, so frequent notifications do
    // not flood the box.
    if (seconds == m_elapsed) return;
    m_elapsed = seconds;
    if (m_box) m_box->UpdateElapsedTime(seconds);
    // Assumes the remaining work goes at the average pace so far: 30 s at a fraction of 0.25
    // leaves 30 × 0.75 / 0.25 = 90 s. With no work done there is no pace to divide by, and 0 is
    // shown.
    long estimated = fraction > 0.0 ? long(double(elapsedMs) * (1.0 - fraction) / fraction / 1000.0) : 0;
    if (estimated != m_estimated) {
        m_estimated = estimated;
        if (m_box) m_box->UpdateEstimatedTime(estimated);
    }
}
