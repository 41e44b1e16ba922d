// CMemoryBudget: shares a total of memory among the row consumers of one print or export. Each consumer
// registers the bytes it needs in any case and a weight for its part of the rest; the caller replays which
// owners are active at the same time, distributes a total, and each consumer then reads its grant.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Error of a distribution whose total is below a fixed requirement.
constexpr int kBudgetErrorNoMemory = 601;

// One registration. Sizes and weights are bytes, 64-bit: totals beyond 4 GiB are ordinary.
struct CBudgetConsumer {
    const void* consumer = nullptr;  // identity only
    const void* owner = nullptr;     // identity only: the image whose activity switches this record
    std::int64_t fixed = 0;
    std::int64_t weight = 0;
    std::int64_t fixedInUse = 0;    // fixed bytes of all active records (the same in every record)
    std::int64_t peakFixed = 0;     // highest fixedInUse seen since the record was added
    std::int64_t activeWeight = 0;  // weight times the owner's open activations
    double share = 1.0;
    double minShare = 1.0;          // smallest share seen while the record was active
    std::int64_t granted = 0;       // may be negative after a failed distribution
};

class CMemoryBudget {
public:
    CMemoryBudget() = default;
    CMemoryBudget(const CMemoryBudget&) = delete;
    CMemoryBudget& operator=(const CMemoryBudget&) = delete;

    // A record whose owner is the consumer itself.
    void AddConsumer(const void* consumer, std::int64_t fixed, std::int64_t weight);
    void Register(const void* consumer, const void* owner, std::int64_t fixed, std::int64_t weight);

    // Replayed in the order of the row sweep: every record tracks the fixed demand active with it and the
    // smallest fraction of the active weights it held.
    void Activate(const void* owner);
    void Deactivate(const void* owner);

    // Grants every record (total - peakFixed) * minShare. 1 when every peak fits in the total; else 0 and
    // the error becomes 601 (the grants are computed all the same).
    int Distribute(std::int64_t total);

    // Granted bytes of the first record of that consumer; 0 for a consumer that never registered.
    std::int64_t GetShare(const void* consumer) const;

    std::int64_t GetTotal() const { return m_total; }
    int GetError() const { return m_error; }
    const std::vector<std::unique_ptr<CBudgetConsumer>>& GetConsumers() const { return m_consumers; }

private:
    void Update(const void* owner, int sign);

    std::vector<std::unique_ptr<CBudgetConsumer>> m_consumers;
    std::int64_t m_total = 0;
    int m_error = 0;
};
