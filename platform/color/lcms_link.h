// The colour link over lcms2 (internal to the colour library): profiles are kept as opened lcms2
// profiles of the link's own context; Prepare builds one lcms2 multi-profile transform, or for the
// gamut format a table of gamut values that the link interpolates.
#pragma once

#include <lcms2.h>

#include <memory>
#include <vector>

#include "platform/color/mdl_color_link.h"
#include "platform/color/mft_8.h"

class CLcmsLink final : public CMdlColorLink {
public:
    CLcmsLink();
    ~CLcmsLink() override;
    CLcmsLink(const CLcmsLink&) = delete;
    CLcmsLink& operator=(const CLcmsLink&) = delete;

    BOOL AddProfile(const char* path, int role) override;
    BOOL Prepare(int inFormat, int inChannels, int outFormat, int outChannels, int flags) override;
    void Transform(const BYTE* in, BYTE* out, size_t count) override;
    void TransformDisplayRow(const BYTE* in, BYTE* out, size_t count) override;

    // The lcms2 transform of a prepared link (null for the gamut format), for comparisons in benchmarks.
    cmsHTRANSFORM NativeTransform() const { return m_transform; }

private:
    struct Item {
        int role;
        cmsHPROFILE profile;
        DWORD colorSpace;
        DWORD pcs;
        DWORD intent;
    };
    // The profiles of the transform in order, with the intent of each hop.
    struct Chain {
        std::vector<cmsHPROFILE> profiles;
        std::vector<cmsUInt32Number> intents;
        cmsColorSpaceSignature inSpace = cmsSigLabData;
        cmsColorSpaceSignature outSpace = cmsSigLabData;
        bool endsInPcs = false;
    };

    void Unprepare();
    bool BuildChain(int inFormat, int outFormat, Chain& chain);
    cmsHPROFILE Temporary(cmsHPROFILE profile);
    cmsHPROFILE DeviceToRgbLink(const Item& item);
    bool BuildGamutTable(int inFormat, const Chain& toPcs, cmsHPROFILE gamutProfile);

    cmsContext m_context;
    std::vector<Item> m_items;
    std::vector<cmsHPROFILE> m_temporaries;  // profiles made for the chain, closed with the link
    cmsHTRANSFORM m_transform = nullptr;
    std::unique_ptr<CMft_8> m_gamutTable;
    bool m_inIsRgb = false;
    bool m_outIsRgb = false;
    int m_inBytes = 0;
    int m_outBytes = 0;
};
