// The supplement list's chunks in a job file: the list, the base part of every supplement, and the
// caption note, cut marks and ink control strip, with the older forms still read.
#pragma once

#include <cstdint>
#include <memory>

class CImgSupplList;
class CJobTagFile;
class CPlacedImg;

constexpr uint32_t TAG_SUPPLLIST = 0x54541036;
constexpr uint32_t TAG_SUPPLBASE = 0x5454104C;
constexpr uint32_t TAG_SUPPLBASE_OLD = 0x5454103B;
constexpr uint32_t TAG_SUPPLNOTE = 0x54541037;
constexpr uint32_t TAG_NOTETEXT = 0x54541039;
constexpr uint32_t TAG_SUPPLCUT = 0x54541038;
constexpr uint32_t TAG_CUTSETTINGS = 0x5454104E;
constexpr uint32_t TAG_CUTSETTINGS_7 = 0x5454104A;
constexpr uint32_t TAG_CUTSETTINGS_3 = 0x5454103A;
constexpr uint32_t TAG_SUPPLINKCONTROL = 0x54541050;
constexpr uint32_t TAG_STRIPSETTINGS = 0x5454104F;

// The list's handle, 0 on failure.
int SaveSupplementList(CJobTagFile& file, const CImgSupplList& list);
// Called with the list chunk current; the supplements belong to owner. Null on failure.
std::unique_ptr<CImgSupplList> LoadSupplementList(CJobTagFile& file, CPlacedImg* owner);
