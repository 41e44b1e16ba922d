// CPdfReader: reads the structure of a PDF file just far enough to fill a CDscInfo: the version,
// the information dictionary, the page count, the media box and rotation of the first page and the
// fonts it uses, those not embedded marked as needed. Cross-reference tables and streams chained by
// /Prev are read, objects also from object streams; content streams are never touched. Every
// problem throws a PsParseError code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "postscript/dsc_info.h"
#include "postscript/pdf_object_store.h"
#include "postscript/pdf_page_node.h"
#include "postscript/pdf_source.h"
#include "postscript/pdf_trailer.h"
#include "postscript/pdf_xref_table.h"
#include "postscript/ps_parse_error.h"

class CPdfFont;

class CPdfReader : public CPdfObjectStore {
public:
    // The end of the file searched for "startxref"; a shorter file is searched whole.
    static constexpr int64_t kTailLength = 1024;
    // Raw and decoded stream data read for the structure (cross-reference and object streams).
    static constexpr size_t kMaxStreamLength = size_t(256) << 20;

    // Reads the file opened for binary reading; info keeps what was filled before a throw.
    void Read(FILE* file, CDscInfo& info);
    void Read(CPdfSource& source, CDscInfo& info);

    void ReadObject(const CPdfObjectId& id, CPdfObject& object) override;

    // 1 for a document with pages, 0 for one without; both select the first page.
    static int GetPageToUse(int pageCount) { return pageCount < 1 ? pageCount : 1; }

private:
    struct ObjectStream {
        int64_t number = -1;
        std::string data;
        int64_t first = 0;
        std::vector<std::pair<int64_t, int64_t>> index;  // object number and offset after first
    };

    void ReadHeader(CDscInfo& info);
    int64_t FindStartXref();
    void ReadXrefChain(int64_t offset);
    void ReadXrefSection(int64_t offset, CPdfTrailer& trailer, std::set<int64_t>& seen);
    void ReadXrefStream(int64_t offset, CPdfTrailer* trailer);
    void ReadInfo(CDscInfo& info);
    void FindPage(CPdfPageNode& root, const CPdfObjectId& rootId, int page, CDscInfo& info);
    void TakeAttributes(const CPdfPageNode& node, CDscInfo& info);
    void ReadFonts(const CPdfObject& resources, CDscInfo& info);
    bool IsEmbedded(const CPdfFont& font);
    void ReadCompressed(const CPdfXrefEntry& entry, int32_t number, CPdfObject& object);
    void LoadObjectStream(int64_t number);
    int64_t StreamLength(const CPdfDict& dict, PsParseError code);

    enum class FontUse { kSkipped, kEmbedded, kNeeded };

    CPdfSource* m_source = nullptr;
    CPdfXrefTable m_table;
    CPdfTrailer m_trailer;
    ObjectStream m_objectStream;  // the one decoded last
    std::set<int32_t> m_dictsRead;
    std::map<int32_t, std::pair<CString, FontUse>> m_fonts;
};
