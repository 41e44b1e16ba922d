// CFunc_16: a colour function on 16-bit values (Trn forward, Inv backward, non-zero on success), and
// CConcatFunc_16, the composition of two of them.
#pragma once

#include <memory>

#include "platform/base/win_types.h"

class CFunc_16 {
public:
    virtual ~CFunc_16() = default;

    virtual BOOL Trn(const WORD* in, WORD* out) const = 0;
    // The base has no inverse.
    virtual BOOL Inv(const WORD* in, WORD* out) const;

    int GetInputs() const { return m_inputs; }
    int GetOutputs() const { return m_outputs; }

protected:
    explicit CFunc_16(int inputs = 3, int outputs = 3) : m_inputs(inputs), m_outputs(outputs) {}
    void SetCounts(int inputs, int outputs) { m_inputs = inputs; m_outputs = outputs; }

private:
    int m_inputs;
    int m_outputs;
};

// outer(inner(x)); the inverse is inner⁻¹(outer⁻¹(x)). The result is non-zero only when both parts
// succeed, but the output is always written. Both parts must have at most 8 channels between them.
class CConcatFunc_16 : public CFunc_16 {
public:
    // The parts are not owned and must outlive this function.
    CConcatFunc_16(const CFunc_16& outer, const CFunc_16& inner);
    // The parts are owned.
    CConcatFunc_16(std::unique_ptr<CFunc_16> outer, std::unique_ptr<CFunc_16> inner);

    BOOL Trn(const WORD* in, WORD* out) const override;
    BOOL Inv(const WORD* in, WORD* out) const override;

private:
    std::unique_ptr<CFunc_16> m_ownedOuter;
    std::unique_ptr<CFunc_16> m_ownedInner;
    const CFunc_16* m_outer;
    const CFunc_16* m_inner;
};
