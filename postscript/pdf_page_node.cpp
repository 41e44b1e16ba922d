// Page tree nodes.
#include "postscript/pdf_page_node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "postscript/ps_parse_error.h"

namespace {

// Reads one page tree node from a parsed dictionary and throws this one code for a malformed
// value. Parse settles the node's kind first, since kids and count are demanded of /Pages nodes
// only, then takes the attributes both kinds share. It alters the object it is given: kids and
// resources are moved out.
constexpr PsParseError kNode = kPsParsePdfPageNode;

// The integer part of a number that fits an int.
int IntegerPart(const CPdfObject& value, int low) {
    double number;
    if (!value.GetNumber(number)) throw kNode;
    number = std::trunc(number);
    // Checked before the cast, which is undefined for values outside int. 2.9 counts as 2.
    if (number < low || number > std::numeric_limits<int>::max()) throw kNode;
    return int(number);
}

// A rectangle may name any two opposite corners.
CDblRect Box(const CPdfObject& value) {
    CDblRect box;
    if (!value.GetRect(box)) throw kNode;
    // [612 792 0 0] and [0 0 612 792] give the same box.
    return CDblRect(std::min(box.left, box.right), std::min(box.bottom, box.top), std::max(box.left, box.right), std::max(box.bottom, box.top));
}

}  // namespace

void CPdfPageNode::Parse(CPdfObject& object, CPdfObjectStore& store) {
    CPdfDict* dict = object.GetDict();
    if (!dict) throw kNode;
    const CPdfObject* type = dict->Lookup("/Type");
    if (!type || !(type->IsName("/Pages") || type->IsName("/Page"))) throw kNode;
    m_isPages = type->IsName("/Pages");

    CPdfObject holder;
    if (m_isPages) {
        std::unique_ptr<CPdfObject> kids = dict->RemoveKey("/Kids");
        if (!kids) throw kNode;
        if (kids->GetType() == CPdfObject::kReference) {
            store.ReadObject(kids->GetId(), holder);
            // Detaching leaves holder empty, free for the values resolved below; each is used up
            // before the next overwrites it.
            m_kids = holder.DetachArray();
        } else {
            m_kids = kids->DetachArray();
        }
        if (!m_kids) throw kNode;
        const CPdfObject* count = dict->Lookup("/Count");
        if (!count) throw kNode;
        m_count = IntegerPart(store.Resolve(*count, holder), 0);
    }
    if (const CPdfObject* parent = dict->Lookup("/Parent")) {
        if (!parent->GetReference(m_parent)) throw kNode;
    }
    if (const CPdfObject* box = dict->Lookup("/MediaBox")) m_mediaBox = Box(store.Resolve(*box, holder));
    if (const CPdfObject* box = dict->Lookup("/CropBox")) m_cropBox = Box(store.Resolve(*box, holder));
    if (const CPdfObject* rotate = dict->Lookup("/Rotate")) {
        m_rotation = IntegerPart(store.Resolve(*rotate, holder), std::numeric_limits<int>::min() + 1);
    }
    // Moved out unresolved: it may still be a reference.
    m_resources = dict->RemoveKey("/Resources");
}
