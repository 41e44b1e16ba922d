/*
 * Supplies the defaults, no inverse and a row loop over Trn, and wraps a function with its channel
 * counts exchanged.
 */
#include "platform/color/func_8.h"

BOOL CFunc_8::Inv(const BYTE*, BYTE*) const { return FALSE; }

void CFunc_8::TrnRow(const BYTE* in, BYTE* out, size_t count) const {
    const size_t inStep = size_t(m_inputs);
    const size_t outStep = size_t(m_outputs);
    for (size_t i = 0; i < count; ++i, in += inStep, out += outStep) Trn(in, out);
}

CInversFunc_8::CInversFunc_8(const CFunc_8& function)
    : CFunc_8(function.GetOutputs(), function.GetInputs()), m_function(&function) {}

// The counts come first: the base is initialised before the move empties the argument.
CInversFunc_8::CInversFunc_8(std::unique_ptr<CFunc_8> function)
    : CFunc_8(function->GetOutputs(), function->GetInputs()),
      m_owned(std::move(function)),
      m_function(m_owned.get()) {}
