// CFuncLab8ToLab16: an 8-bit Lab function (3 bytes in, 3 bytes out) seen as a 16-bit Lab function.
// A Lab16 input falls between Lab8 grid bytes; the function is evaluated at the surrounding byte
// triples and its results are interpolated trilinearly, then widened to Lab16 (L × 257, a and b × 256).
#pragma once

#include <memory>

#include "platform/color/func_16.h"
#include "platform/color/func_8.h"

class CFuncLab8ToLab16 : public CFunc_16 {
public:
    // Not owned; must outlive this function.
    explicit CFuncLab8ToLab16(const CFunc_8& function);
    explicit CFuncLab8ToLab16(std::unique_ptr<CFunc_8> function);

    BOOL Trn(const WORD* in, WORD* out) const override;
    // Through the wrapped function's Inv.
    BOOL Inv(const WORD* in, WORD* out) const override;

private:
    BOOL Evaluate(const WORD* in, WORD* out, bool inverse) const;

    std::unique_ptr<CFunc_8> m_owned;
    const CFunc_8* m_function;
};
