// CBitimBase: the bitmap the system makes through an importer: from a file, or from an image held in
// memory (the profiler's packed DIBs). See CImpLibBitim for what it holds and how its rows are read.
#pragma once

#include "platform/image/imp_lib_bitim.h"

class CBitimBase : public CImpLibBitim {
public:
    CBitimBase() = default;
    CBitimBase(CImpLib* importer, const char* fileName, const CBitimParmsDescr* options) {
        Create(importer, fileName, options);
    }
    CBitimBase(CImpLib* importer, const void* data, std::size_t size, const CBitimParmsDescr* options = nullptr) {
        CreateFrom(importer, nullptr, data, size, options);
    }
    CBitimBase(const CBitimBase& other) = default;

    // Reads the file's header through the importer; 0 (an invalid bitmap) on failure.
    BOOL Create(CImpLib* importer, const char* fileName, const CBitimParmsDescr* options) {
        return CreateFrom(importer, fileName, nullptr, 0, options);
    }
};
