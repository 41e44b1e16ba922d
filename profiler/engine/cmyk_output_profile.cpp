/*
 * Generates a printer profile for 4 to 7 inks from a measured grid. The grid feeds a device-to-Lab
 * source, whose histogram shapes the input tables; from these comes the inverse source, which is
 * clipped to the gamut and then supplies the B2A and preview tables. Each direction stores one
 * table under three tags, with the rendering intent choosing the tag that holds it. The profile is
 * emptied first, so a return of 0 leaves it without the old contents.
 */
#include "profiler/engine/cmyk_output_profile.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/base/log_trace.h"
#include "platform/base/progress.h"
#include "platform/color/icc_profile.h"
#include "profiler/engine/byte_histogramm.h"
#include "profiler/engine/byte_tabs.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/device_lab_source.h"
#include "profiler/engine/gamut_clipper.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/inverse_uvw_source.h"
#include "profiler/engine/prof_user_parms.h"
#include "profiler/engine/separation_source.h"

const char kProfileCopyright[] = "Copyright (c) Calderine";

namespace {

// The tag that holds a direction's table first, then the two that share it, by intent.
std::array<DWORD, 3> IntentTags(const char (&t0)[5], const char (&t1)[5], const char (&t2)[5], DWORD intent) {
    // For intent 2 the A2B table is stored in A2B2, and A2B0 and A2B1 share it. The default covers
    // intents 1 and 3, which both store it in A2B1.
    switch (intent) {
        case 0: return {IccSignature(t0), IccSignature(t1), IccSignature(t2)};
        case 2: return {IccSignature(t2), IccSignature(t0), IccSignature(t1)};
        default: return {IccSignature(t1), IccSignature(t0), IccSignature(t2)};
    }
}

void WriteShared(CIccProfileGen& profile, const std::array<DWORD, 3>& tags, CLutSource& source) {
    // Without the first tag there is nothing to share, so the other two are not made.
    if (!profile.SetLut8Tag(tags[0], source)) return;
    profile.ShareTag(tags[1], tags[0]);
    profile.ShareTag(tags[2], tags[0]);
}

// The default stands for 7, as the caller has already refused counts outside 4 to 7.
DWORD ColorSpaceFor(int channels) {
    switch (channels) {
        case 4: return IccSignature("CMYK");
        case 5: return IccSignature("5CLR");
        case 6: return IccSignature("6CLR");
        default: return IccSignature("7CLR");
    }
}

// The a and b tables stretch the used part of the histograms over the grid. The margin stays below
// 128 so that the five points keep their order, and points of equal input are left out.
void BuildInputTables(const CDeviceLabSource& device, CLabSplinByteTabs& tables) {
    CByteHistogramm histogram(3);
    device.FillHistogram(histogram);
    const int percents[3] = {5, 5, 5};
    BYTE lo[3], hi[3];
    histogram.LowLimit(lo, percents);
    histogram.HighLimit(hi, percents);
    // The margin is the smallest unused range at either end of a and b. With lows of 40 and 50 and
    // highs of 200 and 220 it is min(40, 50, 55, 35) = 35, and yab is 32. The points are then
    // (17,16), (35,32), (128,128), (220,223) and (238,239), so the used middle range gets more of
    // the output.
    int xab = std::min({int(lo[1]), int(lo[2]), 255 - int(hi[1]), 255 - int(hi[2])});
    xab = std::clamp(xab, 0, 96);
    const int yab = std::min(xab, 32);
    MfxLogTrace("InputTabs xab = %d, yab = %d\n", xab, yab);
    const int points[5][2] = {{xab / 2, yab / 2}, {xab, yab}, {128, 128}, {255 - xab, 255 - yab},
                              {255 - xab / 2, 255 - yab / 2}};
    // Starts at channel 1, so the L curve gets no extra points.
    for (int channel = 1; channel <= 2; ++channel) {
        int last = 0;
        for (const auto& p : points) {
            // Also skips points that fall on the curve's ends at 0 and 255: with xab = 0 only
            // (128,128) is inserted.
            if (p[0] <= last || p[0] >= 255) continue;
            tables.InsertPoint(channel, p[0], p[1]);
            last = p[0];
        }
    }
    tables.BuildTables();
}

}  // namespace

int GenCmykOutputProfile(CIccProfileGen& profile, int fromCmykSize, int toCmykSize, int previewSize, int gamutSize,
                         const CColArrGrid& grid, const char* description, WORD blackPercentage,
                         const CProfUserParms& parms, const char* mediaName, CProgress* inverseProgress,
                         CProgress* a2bProgress) {
    MfxLogTrace("GenCmykOutputProfile\n");
    profile.DeleteContents();
    const CGridDesc1* desc = grid.GetDesc();
    // A grid without a description counts as 0 channels and is refused below, which makes it valid
    // to dereference desc later.
    const int channels = desc ? desc->GetChannels() : 0;
    if (channels < 4 || channels > 7) {
        MfxLogTrace("GenCmykOutputProfile: %d channels, 4 to 7 needed\n", channels);
        return 0;
    }
    // Values above 3 are treated as 3, so they also get a black percentage of 0 in the next line.
    const DWORD intent = std::min<DWORD>(parms.m_renderingIntent, 3);
    const WORD percentage = (intent == 1 || intent == 3) ? 0 : blackPercentage;
    CDeviceLabSource device(FineGridPoints(grid), grid, percentage);
    if (!device.IsValid()) return 0;

    profile.SetHeader(IccSignature("prtr"), ColorSpaceFor(channels), IccSignature("Lab "), intent);
    profile.SetTextTag(IccSignature("cprt"), kProfileCopyright);
    profile.AddTqz2Tag();
    profile.SetTextTag(IccSignature("Tqz1"), mediaName ? mediaName : "");
    WORD white[3] = {0, 0, 0};
    // Colour 0 of the grid serves as the media white; 0.9642 and 0.8249 are the X and Z of the D50
    // white point.
    grid.GetColorAt(0, white);
    profile.SetXyzTag(IccSignature("wtpt"), LONG(white[0] * 0.9642), LONG(white[1]), LONG(white[2] * 0.8249));

    CGridSeparationFunc separation(*desc);
    // Only four-ink profiles get A2B tables, so with more inks a2bProgress is never started.
    if (channels <= 4) {
        if (a2bProgress) a2bProgress->Start(0);
        CA2BSource a2b(fromCmykSize, device, separation, a2bProgress);
        WriteShared(profile, IntentTags("A2B0", "A2B1", "A2B2", intent), a2b);
        if (a2bProgress) a2bProgress->End();
    }

    CLabSplinByteTabs tables;
    BuildInputTables(device, tables);
    CInverseUvwSource inverse(toCmykSize, device, tables, inverseProgress);
    CGamutTagSource gamut(gamutSize, inverse);
    // The clipper needs the gamut table and the L input table, so both must exist before it.
    CGamutClipper clipper(gamut.GetTable(), tables.GetTable(0), device);
    // Clipping comes before the B2A and preview sources are made, so that their tables are written
    // from the clipped inverse.
    inverse.ClipToGamut(clipper);

    CB2ASource b2a(inverse, separation);
    WriteShared(profile, IntentTags("B2A0", "B2A1", "B2A2", intent), b2a);
    CPreviewSource preview(previewSize, inverse, device);
    WriteShared(profile, IntentTags("pre0", "pre1", "pre2", intent), preview);
    profile.SetLut8Tag(IccSignature("gamt"), gamut);
    profile.SetDescTag(description ? description : "");
    return 1;
}
