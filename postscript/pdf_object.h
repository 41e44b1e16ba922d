// The PDF object model: CPdfObject (null, boolean, number, string, name, array, dictionary,
// reference) with its owned containers CPdfArray and CPdfDict, and the parser that reads one object
// from a CPdfSource. Strings keep their bytes as they stand in the file (escapes unresolved, hex
// digits as text); names are decoded ("#20" is a blank) and keep their slash. Every error throws a
// PsParseError code, and a failed parse leaves nothing allocated.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "postscript/dbl_rect.h"
#include "postscript/pdf_source.h"

struct CPdfObjectId {
    int32_t number = -1;
    int32_t generation = -1;

    bool IsSet() const { return number != -1 && generation != -1; }
};

class CPdfArray;
class CPdfDict;

class CPdfObject {
public:
    enum Type : int { kNull = 0, kBoolean = 1, kNumber = 2, kString = 3, kName = 4, kArray = 5, kDictionary = 6, kReference = 8 };
    // Arrays and dictionaries nested deeper than this fail with their own code.
    static constexpr int kMaxNesting = 100;

    CPdfObject();
    ~CPdfObject();
    CPdfObject(const CPdfObject&) = delete;
    CPdfObject& operator=(const CPdfObject&) = delete;

    int GetType() const { return m_type; }
    // Of a reference: the object referred to; of an object read with its header: its own id.
    const CPdfObjectId& GetId() const { return m_id; }

    // Each accessor gives nothing and returns false when the type does not match.
    bool GetBoolean(bool& value) const;
    bool GetNumber(double& value) const;
    // Only numbers written without a point that fit 64 bits: offsets and object numbers stay exact.
    bool GetInteger(int64_t& value) const;
    bool GetString(CString& text) const;
    // The name with its slash.
    bool GetName(CString& text) const;
    bool IsName(const char* text) const { return m_type == kName && m_text == text; }
    // The dictionary stays owned by the object.
    CPdfDict* GetDict() const;
    const CPdfArray* GetArray() const;
    bool GetReference(CPdfObjectId& id) const;
    // Hands the array over; the object becomes null. Null when the object is no array.
    std::unique_ptr<CPdfArray> DetachArray();
    // True only for an array of exactly four numbers.
    bool GetRect(CDblRect& rect) const;
    // A dictionary followed by "stream": where the stream data starts, else -1.
    int64_t GetStreamOffset() const { return m_streamOffset; }

    // Deletes what the object owns; it becomes null with an unset id.
    void Reset();

    // "n g obj", a value, then "endobj" or (after a dictionary) "stream"; or a reference "n g R".
    void ParseIndirect(CPdfSource& source);
    // A reference ("n g R") or a direct value.
    void ParseValue(CPdfSource& source) { ParseValue(source, 0); }
    // One direct value, chosen by its first character.
    void Parse(CPdfSource& source) { Parse(source, 0); }

private:
    void ParseValue(CPdfSource& source, int depth);
    void Parse(CPdfSource& source, int depth);
    void ParseNumber(CPdfSource& source);
    void ParseKeyword(CPdfSource& source);
    void ParseLiteralString(CPdfSource& source);
    void ParseHexString(CPdfSource& source);
    void ParseName(CPdfSource& source);
    void ParseArray(CPdfSource& source, int depth);
    void ParseDictionary(CPdfSource& source, int depth);
    void ParseBodyAndEnd(CPdfSource& source);

    int m_type = kNull;
    bool m_boolean = false;
    bool m_isInteger = false;
    double m_number = 0;
    int64_t m_integer = 0;
    CString m_text;
    std::unique_ptr<CPdfArray> m_array;
    std::unique_ptr<CPdfDict> m_dict;
    CPdfObjectId m_id;
    int64_t m_streamOffset = -1;
};

// Owns its items, in file order.
class CPdfArray {
public:
    int GetSize() const { return int(m_items.size()); }
    const CPdfObject& GetAt(int index) const { return *m_items.at(size_t(index)); }
    void Add(std::unique_ptr<CPdfObject> item) { m_items.push_back(std::move(item)); }

private:
    std::vector<std::unique_ptr<CPdfObject>> m_items;
};

// Maps key names (with slash) to owned values; a later value for a key replaces the earlier one.
class CPdfDict {
public:
    using Map = std::map<std::string, std::unique_ptr<CPdfObject>>;

    // Null when the key is absent.
    const CPdfObject* Lookup(const char* key) const;
    void SetAt(const CString& key, std::unique_ptr<CPdfObject> value) { m_map[key.str()] = std::move(value); }
    // Takes the value out; null when absent.
    std::unique_ptr<CPdfObject> RemoveKey(const char* key);
    const Map& GetMap() const { return m_map; }

private:
    Map m_map;
};
