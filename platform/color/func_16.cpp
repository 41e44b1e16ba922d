/*
 * Runs two functions in sequence through a buffer of 16 words, or backwards in the opposite order
 * for the inverse.
 */
#include "platform/color/func_16.h"

BOOL CFunc_16::Inv(const WORD*, WORD*) const { return FALSE; }

CConcatFunc_16::CConcatFunc_16(const CFunc_16& outer, const CFunc_16& inner)
    : CFunc_16(inner.GetInputs(), outer.GetOutputs()), m_outer(&outer), m_inner(&inner) {}

// The counts are read in the base initialiser, before the moves leave both arguments null.
CConcatFunc_16::CConcatFunc_16(std::unique_ptr<CFunc_16> outer, std::unique_ptr<CFunc_16> inner)
    : CFunc_16(inner->GetInputs(), outer->GetOutputs()),
      m_ownedOuter(std::move(outer)),
      m_ownedInner(std::move(inner)),
      m_outer(m_ownedOuter.get()),
      m_inner(m_ownedInner.get()) {}

BOOL CConcatFunc_16::Trn(const WORD* in, WORD* out) const {
    WORD middle[16] = {};
    BOOL first = m_inner->Trn(in, middle);
    // Runs even after a failed first part, on a middle that was zeroed and so is always defined.
    BOOL second = m_outer->Trn(middle, out);
    return first && second;
}

BOOL CConcatFunc_16::Inv(const WORD* in, WORD* out) const {
    WORD middle[16] = {};
    BOOL first = m_outer->Inv(in, middle);
    BOOL second = m_inner->Inv(middle, out);
    return first && second;
}
