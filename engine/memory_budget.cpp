// Replay and distribution of the row memory budget.
#include "engine/memory_budget.h"

#include <algorithm>

namespace {

// trunc(rest * share), never beyond rest in magnitude: the double product of a large rest may round up.
std::int64_t Grant(std::int64_t rest, double share) {
    if (share >= 1.0)
        return rest;
    const double part = double(rest) * share;
    const std::int64_t whole = std::int64_t(part);
    return rest >= 0 ? std::min(rest, whole) : std::max(rest, whole);
}

}  // namespace

void CMemoryBudget::AddConsumer(const void* consumer, std::int64_t fixed, std::int64_t weight) {
    auto record = std::make_unique<CBudgetConsumer>();
    record->consumer = consumer;
    record->owner = consumer;
    record->fixed = fixed;
    record->weight = weight;
    m_consumers.push_back(std::move(record));
}

void CMemoryBudget::Register(const void* consumer, const void* owner, std::int64_t fixed, std::int64_t weight) {
    AddConsumer(consumer, fixed, weight);
    m_consumers.back()->owner = owner;
}

void CMemoryBudget::Activate(const void* owner) { Update(owner, +1); }

void CMemoryBudget::Deactivate(const void* owner) { Update(owner, -1); }

// Every record's fixedInUse and peakFixed move together, so each record ends with the global peak of the
// sweep, not only the peak of the records active beside it: the grant errs on the safe side.
void CMemoryBudget::Update(const void* owner, int sign) {
    std::int64_t sumFixed = 0;
    std::int64_t totalWeight = 0;
    for (auto& r : m_consumers) {
        if (r->owner == owner) {
            sumFixed += r->fixed;
            r->activeWeight += sign * r->weight;
        }
        totalWeight += r->activeWeight;
    }
    for (auto& r : m_consumers) {
        r->fixedInUse += sign * sumFixed;
        if (sign > 0)
            r->peakFixed = std::max(r->peakFixed, r->fixedInUse);
        r->share = totalWeight != 0 ? double(r->activeWeight) / double(totalWeight) : 1.0;
        if (r->activeWeight != 0 && r->minShare > r->share)
            r->minShare = r->share;
    }
}

int CMemoryBudget::Distribute(std::int64_t total) {
    m_total = total;
    m_error = 0;
    int result = 1;
    for (auto& r : m_consumers) {
        if (r->peakFixed > total) {
            m_error = kBudgetErrorNoMemory;
            result = 0;
        }
        r->granted = Grant(total - r->peakFixed, r->minShare);
    }
    return result;
}

std::int64_t CMemoryBudget::GetShare(const void* consumer) const {
    for (const auto& r : m_consumers)
        if (r->consumer == consumer)
            return r->granted;
    return 0;
}
