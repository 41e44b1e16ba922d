// CMdlColorLink: a colour link that converts rows of 8-bit pixels from one colour space to another
// through ICC profiles. Profiles are added in order with a role, then the link is prepared for its
// input and output formats, then it transforms rows. docs/formats/color-link.md has the formats,
// the roles, the rendering intents and the gamut value.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/win_types.h"

// Roles of the profiles of a link.
enum {
    LINK_ROLE_SOURCE = 1,        // device data to the connection space
    LINK_ROLE_DESTINATION = 2,   // the connection space to device data
    LINK_ROLE_INTERMEDIATE = 3,  // a device simulated on the way: into its data and back out
    LINK_ROLE_GAMUT = 4,         // the device whose gamut the gamut value measures (last, with format 512)
};

// Pixel formats, one byte per channel.
enum {
    LINK_FORMAT_RGB = 4,      // R, G, B
    LINK_FORMAT_CMYK = 32,    // C, M, Y, K, 255 = full ink
    LINK_FORMAT_GAMUT = 512,  // output only: one byte, 0 inside the gamut, growing with the distance
    LINK_FORMAT_NCOLOR = 4096,  // n channels of the profile's colour space, 255 = full ink
    LINK_FORMAT_LAB = 8192,   // L 0..255 for 0..100, a and b 128 for 0
};

// A profile name that AddProfile takes for the built-in sRGB profile (no file of that name is read).
inline constexpr const char* LINK_PROFILE_SRGB = "*sRGB";

class CMdlColorLink {
public:
    virtual ~CMdlColorLink() = default;

    // Reads the profile; non-zero on success. Adding to a prepared link undoes the preparation.
    virtual BOOL AddProfile(const char* path, int role) = 0;
    // Builds the conversion; non-zero on success. flags are reserved (the system passes 0).
    virtual BOOL Prepare(int inFormat, int inChannels, int outFormat, int outChannels, int flags) = 0;
    // count pixels; does nothing until the link is prepared. in and out may be the same buffer when
    // the pixels have the same size.
    virtual void Transform(const BYTE* in, BYTE* out, size_t count) = 0;
    // As Transform, for rows of display bitmaps: three-channel RGB pixels in B, G, R order on either
    // side.
    virtual void TransformDisplayRow(const BYTE* in, BYTE* out, size_t count) = 0;
};

std::unique_ptr<CMdlColorLink> CreateMdlColorLink();
