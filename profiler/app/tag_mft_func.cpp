/*
 * Builds a tag's colour function and hands it over only if it has the wanted table type.
 */
#include "profiler/app/tag_mft_func.h"

#include "platform/color/func_8_tab3_mft.h"
#include "profiler/engine/icc_profile_gen.h"

std::unique_ptr<CFunc_8Tab3Mft> CreateTagMftFunc(const CIccProfileGen& profile, DWORD signature) {
    const BYTE* data = profile.GetTagData(signature);
    if (!data) return nullptr;
    std::unique_ptr<CFunc_8> function = CreateMft8Func(data, profile.GetTagSize(signature));
    auto* table = dynamic_cast<CFunc_8Tab3Mft*>(function.get());
    if (!table) return nullptr;
    // Ownership moves only after the cast succeeds; otherwise function still frees the object.
    function.release();
    return std::unique_ptr<CFunc_8Tab3Mft>(table);
}
