// CFunc_8: a colour function on 8-bit values (Trn forward, Inv backward, non-zero on success), with a
// row form so that row loops make one virtual call per row; and CInversFunc_8, a function read
// backwards.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/win_types.h"

class CFunc_8 {
public:
    virtual ~CFunc_8() = default;

    virtual BOOL Trn(const BYTE* in, BYTE* out) const = 0;
    // The base has no inverse.
    virtual BOOL Inv(const BYTE* in, BYTE* out) const;
    // count packed pixels of GetInputs() bytes to packed pixels of GetOutputs() bytes.
    virtual void TrnRow(const BYTE* in, BYTE* out, size_t count) const;

    int GetInputs() const { return m_inputs; }
    int GetOutputs() const { return m_outputs; }

    // Most channels any function of the library has on either side.
    static constexpr int kMaxChannels = 15;

protected:
    explicit CFunc_8(int inputs = 3, int outputs = 3) : m_inputs(inputs), m_outputs(outputs) {}
    void SetCounts(int inputs, int outputs) { m_inputs = inputs; m_outputs = outputs; }

private:
    int m_inputs;
    int m_outputs;
};

// Trn is the wrapped function's Inv and Inv its Trn.
class CInversFunc_8 : public CFunc_8 {
public:
    // Not owned; must outlive this function.
    explicit CInversFunc_8(const CFunc_8& function);
    explicit CInversFunc_8(std::unique_ptr<CFunc_8> function);

    BOOL Trn(const BYTE* in, BYTE* out) const override { return m_function->Inv(in, out); }
    BOOL Inv(const BYTE* in, BYTE* out) const override { return m_function->Trn(in, out); }

private:
    std::unique_ptr<CFunc_8> m_owned;
    const CFunc_8* m_function;
};
