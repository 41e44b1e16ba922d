/*
 * Joins ICC profiles into one lcms2 transform and runs 8-bit pixels through it. Profiles are added
 * in chain order, each with a role; Prepare then builds either a transform or, when the last
 * profile is a gamut profile, a lookup table, and Transform uses whichever is there. Adding a
 * profile discards what was prepared, so Prepare has to follow the last addition. Added profiles
 * live as long as the object, while profiles made for a chain last only until the next Unprepare.
 */
#include "platform/color/lcms_link.h"

#include <algorithm>
#include <cstring>

#include "platform/color/icc_profile.h"

namespace {

// Bytes per pixel of a format with that channel count.
int PixelBytes(int format, int channels) { return format == LINK_FORMAT_GAMUT ? 1 : channels; }

bool IsKnownFormat(int format) {
    return format == LINK_FORMAT_RGB || format == LINK_FORMAT_CMYK || format == LINK_FORMAT_GAMUT ||
           format == LINK_FORMAT_NCOLOR || format == LINK_FORMAT_LAB;
}

// Whether pixels of a format and channel count can carry a colour space.
bool FormatFits(int format, int channels, cmsColorSpaceSignature space) {
    // The gamut format falls to the default, since it carries no colour space; Prepare checks its
    // single channel itself.
    switch (format) {
    case LINK_FORMAT_RGB:
        return space == cmsSigRgbData && channels == 3;
    case LINK_FORMAT_CMYK:
        return space == cmsSigCmykData && channels == 4;
    case LINK_FORMAT_LAB:
        return space == cmsSigLabData && channels == 3;
    case LINK_FORMAT_NCOLOR:
        // Fifteen is the most that the four-bit channel field of an lcms2 format can hold.
        return channels >= 1 && channels <= 15 && cmsChannelsOfColorSpace(space) == channels;
    default:
        return false;
    }
}

cmsUInt32Number LcmsFormat(int format, int channels) {
    switch (format) {
    case LINK_FORMAT_RGB:
        return TYPE_RGB_8;
    case LINK_FORMAT_CMYK:
        return TYPE_CMYK_8;
    case LINK_FORMAT_LAB:
        return TYPE_Lab_8;
    default:
        // PT_ANY names no colour space to lcms2; FormatFits has to have matched the channel count
        // with the profile's space.
        return COLORSPACE_SH(PT_ANY) | CHANNELS_SH(cmsUInt32Number(channels)) | BYTES_SH(1);
    }
}

// Precalculated tables finer than lcms2's defaults, where the finer grid still builds quickly: 65 points
// per input for three inputs, 41 for four (about a second through a large printer profile, a 23 MB
// table), lcms2's high-resolution grid for more.
cmsUInt32Number PrecalculationFlags(int inputs) {
    if (inputs <= 3) return cmsFLAGS_GRIDPOINTS(65);
    // 41 points on four inputs make 2,825,761 nodes; with four 16-bit outputs each, that is about
    // 22.6 million bytes.
    if (inputs == 4) return cmsFLAGS_GRIDPOINTS(41);
    return cmsFLAGS_HIGHRESPRECALC;
}

void SilentErrors(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

std::unique_ptr<CMdlColorLink> CreateMdlColorLink() { return std::make_unique<CLcmsLink>(); }

CLcmsLink::CLcmsLink() : m_context(cmsCreateContext(nullptr, nullptr)) {
    cmsSetLogErrorHandlerTHR(m_context, SilentErrors);
}

CLcmsLink::~CLcmsLink() {
    // The transform and all profiles were made in this context, so they have to go before it does.
    Unprepare();
    for (Item& item : m_items) cmsCloseProfile(item.profile);
    cmsDeleteContext(m_context);
}

// Returns to the state before Prepare but keeps the added profiles. Handles are nulled and lists
// emptied, so repeated calls do no harm, and Prepare also uses it to clean up after a failure.
void CLcmsLink::Unprepare() {
    if (m_transform) cmsDeleteTransform(m_transform);
    m_transform = nullptr;
    m_gamutTable.reset();
    for (cmsHPROFILE profile : m_temporaries) cmsCloseProfile(profile);
    m_temporaries.clear();
    m_inBytes = m_outBytes = 0;
    m_inIsRgb = m_outIsRgb = false;
}

// Takes ownership until Unprepare. Null passes through unrecorded, so a creation call can be
// wrapped directly and its result tested afterwards.
cmsHPROFILE CLcmsLink::Temporary(cmsHPROFILE profile) {
    if (profile) m_temporaries.push_back(profile);
    return profile;
}

// Unprepare comes only after every check has passed, so a refused profile leaves both the list and
// a prepared transform as they were.
BOOL CLcmsLink::AddProfile(const char* path, int role) {
    if (role < LINK_ROLE_SOURCE || role > LINK_ROLE_GAMUT || !path) return FALSE;
    if (std::strcmp(path, LINK_PROFILE_SRGB) == 0) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(m_context);
        if (!srgb) return FALSE;
        Unprepare();
        // The built-in profile has no file header to read, so its colour space, connection space
        // and intent are given here.
        m_items.push_back({role, srgb, IccSignature("RGB "), IccSignature("XYZ "), INTENT_PERCEPTUAL});
        return TRUE;
    }
    CIccProfile icc;
    if (!icc.ReadFile(path)) return FALSE;
    const IccHeader& header = icc.Header();
    // Device links and named colour profiles do not join a device space to a connection space in
    // the way the chain needs.
    if (header.deviceClass == IccSignature("link") || header.deviceClass == IccSignature("nmcl")) return FALSE;
    const bool pcsSpace = header.pcs == IccSignature("Lab ") || header.pcs == IccSignature("XYZ ");
    // A CMYK input profile of the profiler connects through RGB; only a source can do that.
    const bool rgbConnection = role == LINK_ROLE_SOURCE && header.pcs == IccSignature("RGB ");
    if (!pcsSpace && !rgbConnection) return FALSE;
    const std::vector<BYTE>& bytes = icc.FileBytes();
    // lcms2 keeps its own copy of the bytes, so icc may end with this call.
    cmsHPROFILE profile = cmsOpenProfileFromMemTHR(m_context, bytes.data(), cmsUInt32Number(bytes.size()));
    if (!profile) return FALSE;
    Unprepare();
    m_items.push_back({role, profile, header.colorSpace, header.pcs, header.renderingIntent});
    return TRUE;
}

cmsHPROFILE CLcmsLink::DeviceToRgbLink(const Item& item) {
    // lcms2 takes no profile whose connection space is a device space, so the profile's A2B0 table
    // becomes a device link from its colour space to RGB, which the chain reads as sRGB.
    auto* table = static_cast<cmsPipeline*>(cmsReadTag(item.profile, cmsSigAToB0Tag));
    // The pipeline still belongs to item.profile. cmsWriteTag stores a duplicate, so nothing is
    // freed here.
    if (!table) return nullptr;
    cmsHPROFILE link = cmsCreateProfilePlaceholder(m_context);
    if (!link) return nullptr;
    cmsSetProfileVersion(link, 4.3);
    cmsSetDeviceClass(link, cmsSigLinkClass);
    cmsSetColorSpace(link, cmsColorSpaceSignature(item.colorSpace));
    cmsSetPCS(link, cmsSigRgbData);
    if (!cmsWriteTag(link, cmsSigAToB0Tag, table)) {
        cmsCloseProfile(link);
        return nullptr;
    }
    return Temporary(link);
}

// Fills the chain in pixel order, along with its first and last colour space. On failure it may
// leave temporaries behind, which Prepare releases through Unprepare.
bool CLcmsLink::BuildChain(int inFormat, int outFormat, Chain& chain) {
    const size_t count = m_items.size();
    for (size_t i = 0; i < count; ++i) {
        const int role = m_items[i].role;
        // A source may stand only first and a destination or gamut profile only last, so there is
        // at most one at each end and only intermediates lie between.
        if (role == LINK_ROLE_SOURCE && i != 0) return false;
        if ((role == LINK_ROLE_DESTINATION || role == LINK_ROLE_GAMUT) && i != count - 1) return false;
    }
    const bool gamut = count > 0 && m_items.back().role == LINK_ROLE_GAMUT;
    if (gamut != (outFormat == LINK_FORMAT_GAMUT)) return false;

    cmsUInt32Number mainIntent = INTENT_PERCEPTUAL;
    // The destination's header chooses the intent. Without a destination, or with a number above
    // absolute colorimetric, it stays perceptual.
    if (count > 0 && m_items.back().role == LINK_ROLE_DESTINATION && m_items.back().intent <= INTENT_ABSOLUTE_COLORIMETRIC)
        mainIntent = m_items.back().intent;
    // Returns false for a null handle, so the calls that create a profile inside push are checked
    // in the same step.
    auto push = [&chain](cmsHPROFILE profile, cmsUInt32Number intent) {
        chain.profiles.push_back(profile);
        chain.intents.push_back(intent);
        return profile != nullptr;
    };

    bool atPcs = false;
    // Without a source the pixels must already be Lab, and a Lab profile stands in as the start of
    // the chain.
    if (count == 0 || m_items[0].role != LINK_ROLE_SOURCE) {
        if (inFormat != LINK_FORMAT_LAB) return false;  // device data needs its source profile
        if (!push(Temporary(cmsCreateLab4ProfileTHR(m_context, nullptr)), INTENT_RELATIVE_COLORIMETRIC)) return false;
        chain.inSpace = cmsSigLabData;
        atPcs = true;
    }
    for (const Item& item : m_items) {
        switch (item.role) {
        case LINK_ROLE_SOURCE:
            chain.inSpace = cmsColorSpaceSignature(item.colorSpace);
            // The link ends in RGB, and the sRGB profile after it carries those values into the
            // connection space.
            if (item.pcs == IccSignature("RGB ")) {
                if (!push(DeviceToRgbLink(item), mainIntent)) return false;
                if (!push(Temporary(cmsCreate_sRGBProfileTHR(m_context)), mainIntent)) return false;
            } else {
                push(item.profile, mainIntent);
            }
            atPcs = true;
            break;
        case LINK_ROLE_INTERMEDIATE:
            // Pushed twice, the profile goes from the connection space into its device and back
            // out, which limits the colours to what that device can reproduce.
            push(item.profile, INTENT_RELATIVE_COLORIMETRIC);
            push(item.profile, INTENT_RELATIVE_COLORIMETRIC);
            atPcs = true;
            break;
        case LINK_ROLE_DESTINATION:
            push(item.profile, mainIntent);
            chain.outSpace = cmsColorSpaceSignature(item.colorSpace);
            atPcs = false;
            break;
        default:  // the gamut profile is measured separately
            break;
        }
    }
    chain.endsInPcs = atPcs;
    // After a source or an intermediate the chain is still in the connection space. A closing Lab
    // profile gives it an output, which either is the result or feeds the gamut table.
    if (atPcs) {
        if (outFormat != LINK_FORMAT_LAB && outFormat != LINK_FORMAT_GAMUT) return false;  // no destination
        if (!push(Temporary(cmsCreateLab4ProfileTHR(m_context, nullptr)), INTENT_RELATIVE_COLORIMETRIC)) return false;
        chain.outSpace = cmsSigLabData;
    }
    return true;
}

// Starts from a clean state, and every failure past the format test goes through Unprepare, so no
// half-built transform stays behind.
BOOL CLcmsLink::Prepare(int inFormat, int inChannels, int outFormat, int outChannels, int /*flags*/) {
    Unprepare();
    if (!IsKnownFormat(inFormat) || inFormat == LINK_FORMAT_GAMUT || !IsKnownFormat(outFormat)) return FALSE;
    Chain chain;
    if (!BuildChain(inFormat, outFormat, chain) || !FormatFits(inFormat, inChannels, chain.inSpace)) {
        Unprepare();
        return FALSE;
    }
    bool ok;
    if (outFormat == LINK_FORMAT_GAMUT) {
        // The list cannot be empty here: BuildChain accepts gamut output only when the last item
        // has the gamut role.
        ok = outChannels == 1 && BuildGamutTable(inFormat, chain, m_items.back().profile);
    } else {
        ok = FormatFits(outFormat, outChannels, chain.outSpace);
        if (ok) {
            std::vector<cmsBool> bpc(chain.profiles.size(), FALSE);
            std::vector<cmsFloat64Number> adaptation(chain.profiles.size(), 1.0);
            m_transform = cmsCreateExtendedTransform(
                m_context, cmsUInt32Number(chain.profiles.size()), chain.profiles.data(), bpc.data(),
                chain.intents.data(), adaptation.data(), nullptr, 0, LcmsFormat(inFormat, inChannels),
                LcmsFormat(outFormat, outChannels), PrecalculationFlags(inChannels));
            ok = m_transform != nullptr;
        }
    }
    if (!ok) {
        Unprepare();
        return FALSE;
    }
    // Transform and TransformDisplayRow advance their pointers by these sizes: CMYK to RGB, for
    // example, moves 4 bytes in and 3 out per pixel.
    m_inBytes = PixelBytes(inFormat, inChannels);
    m_outBytes = PixelBytes(outFormat, outChannels);
    m_inIsRgb = inFormat == LINK_FORMAT_RGB;
    m_outIsRgb = outFormat == LINK_FORMAT_RGB;
    return TRUE;
}

// Writes nothing when no Prepare has succeeded.
void CLcmsLink::Transform(const BYTE* in, BYTE* out, size_t count) {
    if (m_transform) {
        // lcms2 takes a 32-bit pixel count, so longer runs are split into calls of at most 2^30
        // pixels.
        constexpr size_t kMaxCall = size_t(1) << 30;
        while (count > 0) {
            const size_t n = std::min(count, kMaxCall);
            cmsDoTransform(m_transform, in, out, cmsUInt32Number(n));
            in += n * size_t(m_inBytes);
            out += n * size_t(m_outBytes);
            count -= n;
        }
    } else if (m_gamutTable) {
        m_gamutTable->TrnRow(in, out, count);
    }
}

// Display rows hold RGB pixels with blue first, while the transform expects red first. Only the
// sides that are RGB are reordered, so a CMYK to RGB row has just its output swapped.
void CLcmsLink::TransformDisplayRow(const BYTE* in, BYTE* out, size_t count) {
    if (!m_inIsRgb && !m_outIsRgb) {
        Transform(in, out, count);
        return;
    }
    constexpr size_t kChunk = 1024;
    BYTE rgb[kChunk * 3];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(kChunk, count - done);
        const BYTE* source = in + done * size_t(m_inBytes);
        // The swapped pixels go to the local buffer, which leaves the caller's input row
        // unchanged: bytes 10 20 30 are passed on as 30 20 10.
        if (m_inIsRgb) {
            for (size_t i = 0; i < n; ++i) {
                rgb[3 * i] = source[3 * i + 2];
                rgb[3 * i + 1] = source[3 * i + 1];
                rgb[3 * i + 2] = source[3 * i];
            }
            source = rgb;
        }
        BYTE* target = out + done * size_t(m_outBytes);
        Transform(source, target, n);
        // The output is swapped in place, after Transform has finished the chunk.
        if (m_outIsRgb)
            for (size_t i = 0; i < n; ++i) std::swap(target[3 * i], target[3 * i + 2]);
        done += n;
    }
}
