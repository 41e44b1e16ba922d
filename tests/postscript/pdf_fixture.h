// PdfWriter: writes PDF files for the tests with correct offsets: objects, classic cross-reference
// sections with their trailers, and cross-reference streams with an object stream (zlib with the PNG
// Up predictor). Each section closes a revision; the next one is an incremental update.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// The file grows in one string, so an object's offset is the string's length when the object
// begins. Objects wait in m_offsets or m_compressed until a section call lists them, and Close
// then ends the revision. bytes() is a complete file once a section has been closed and nothing
// was added after it.
class PdfWriter {
public:
    explicit PdfWriter(const std::string& header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") : m_bytes(header) {}

    // Writing a number twice before a section leaves both bodies in the file, but the section
    // lists the later one.
    void Object(int number, const std::string& body) {
        m_offsets[number] = int64_t(m_bytes.size());
        m_bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        Grow(number);
    }
    // Goes into the object stream of the next StreamSection.
    void Compressed(int number, const std::string& body) {
        // Held back until StreamSection; ClassicSection leaves it pending and writes no entry for
        // it.
        m_compressed[number] = body;
        Grow(number);
    }
    // Later offsets stay right because they are taken from the length of m_bytes, which includes
    // the raw text.
    void Append(const std::string& raw) { m_bytes += raw; }

    // trailer: entries without the brackets; /Size and, unless chain is false, /Prev are added.
    void ClassicSection(const std::string& trailer, bool chain = true) {
        const int64_t start = int64_t(m_bytes.size());
        m_bytes += "xref\n";
        // Object 0 heads the free list and goes into the first section; updates list what they
        // changed.
        if (m_lastSection < 0) m_bytes += "0 1\n0000000000 65535 f\r\n";
        for (auto it = m_offsets.begin(); it != m_offsets.end();) {
            // Consecutive numbers share one subsection: objects 1, 2, 3 and 5 give "1 3" and "5
            // 1".
            auto end = it;
            int count = 0;
            while (end != m_offsets.end() && end->first == it->first + count) ++end, ++count;
            m_bytes += std::to_string(it->first) + " " + std::to_string(count) + "\n";
            for (; it != end; ++it) {
                char line[32];
                // A classic entry has a fixed length of 20 bytes, including the two bytes of its
                // line end.
                std::snprintf(line, sizeof line, "%010lld 00000 n\r\n", (long long)it->second);
                m_bytes += line;
            }
        }
        // PrevEntry has to run before Close, which replaces m_lastSection with this section.
        m_bytes += "trailer\n<< /Size " + std::to_string(m_size) + (chain ? PrevEntry() : "") + " " + trailer + " >>\n";
        Close(start);
    }

    // The compressed objects go into object objectStream; the section itself is object xrefStream.
    void StreamSection(int objectStream, int xrefStream, const std::string& trailer) {
        std::string index, objects;
        std::map<int, std::pair<int, int>> entries;  // number -> (type, field 2 or 3)
        int place = 0;
        for (const auto& [number, body] : m_compressed) {
            // The offset counts from /First, so it is taken before the body is added: a first body
            // of 33 bytes and its newline put the second at 34.
            index += std::to_string(number) + " " + std::to_string(objects.size()) + " ";
            objects += body + "\n";
            entries[number] = {2, place++};
        }
        m_compressed.clear();
        const std::string data = Deflate(index + objects);
        // Object enters the stream in m_offsets, so it gets an ordinary type 1 row below.
        Object(objectStream, "<< /Type /ObjStm /N " + std::to_string(place) + " /First " + std::to_string(index.size()) +
                                 " /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
        Grow(xrefStream);
        const int64_t start = int64_t(m_bytes.size());
        // The section lists itself, so nothing may be appended between taking start and writing
        // the object.
        m_offsets[xrefStream] = start;

        // Rows of W [1 4 2]: type, offset or stream number, generation or place.
        std::string rows, previous(7, '\0'), indexArray;
        // Stores the difference to the row above, modulo 256. After the bytes 0 0 0 0 0 255 255,
        // the row 1 0 0 0 9 0 0 is stored as 2 1 0 0 0 9 1 1, the leading 2 being the predictor
        // tag.
        auto row = [&](int type, uint32_t second, uint16_t third) {
            const unsigned char bytes[7] = {(unsigned char)type, (unsigned char)(second >> 24), (unsigned char)(second >> 16),
                                            (unsigned char)(second >> 8), (unsigned char)second, (unsigned char)(third >> 8), (unsigned char)third};
            rows += char(2);  // PNG Up
            for (int i = 0; i < 7; ++i) rows += char(bytes[i] - (unsigned char)previous[i]);
            previous.assign(reinterpret_cast<const char*>(bytes), 7);
        };
        if (m_lastSection < 0) {
            indexArray += "0 1 ";
            row(0, 0, 65535);
        }
        // A number that is both compressed and plain in one revision ends up with the plain entry.
        for (const auto& [number, offset] : m_offsets) entries[number] = {1, int(offset)};
        // /Index and the rows are filled in the same pass because a reader matches them by
        // position.
        for (const auto& [number, entry] : entries) {
            indexArray += std::to_string(number) + " 1 ";
            if (entry.first == 1) row(1, uint32_t(entry.second), 0);
            else row(2, uint32_t(objectStream), uint16_t(entry.second));
        }
        const std::string packed = Deflate(rows);
        m_bytes += std::to_string(xrefStream) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(m_size) + PrevEntry() +
                   " /W [1 4 2] /Index [" + indexArray + "] /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 7 >> /Length " +
                   std::to_string(packed.size()) + " " + trailer + " >>\nstream\n" + packed + "\nendstream\nendobj\n";
        Close(start);
    }

    const std::string& bytes() const { return m_bytes; }
    int64_t lastSection() const { return m_lastSection; }
    // Knows the objects of the open revision; after Close the number is gone and at() throws.
    int64_t offset(int number) const { return m_offsets.at(number); }

    static std::string Deflate(const std::string& data) {
        // compressBound covers the worst case, and compress2 then sets size to the real length.
        uLongf size = compressBound(uLong(data.size()));
        std::string out(size, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 9);
        out.resize(size);
        return out;
    }

private:
    void Grow(int number) {
        if (number >= m_size) m_size = number + 1;
    }
    std::string PrevEntry() const { return m_lastSection < 0 ? "" : " /Prev " + std::to_string(m_lastSection); }
    // Clearing the offsets makes the next section an update that lists its own objects, while
    // /Prev leads back to this one.
    void Close(int64_t start) {
        m_bytes += "startxref\n" + std::to_string(start) + "\n%%EOF\n";
        m_lastSection = start;
        m_offsets.clear();
    }

    std::string m_bytes;
    std::map<int, int64_t> m_offsets;
    std::map<int, std::string> m_compressed;
    int64_t m_lastSection = -1;
    // One more than the highest number used in the whole file, as /Size wants; object 0 alone
    // gives 1.
    int m_size = 1;
};
