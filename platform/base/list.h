// CList: the doubly linked list of the framework with its POSITION handles. A POSITION names one element
// and stays valid until that element is removed, whatever else is inserted or removed around it.
// Lists hold values; CPtrList and CObList hold pointers they do not own.
#pragma once

#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <utility>

struct CPositionTag {};
using POSITION = CPositionTag*;

class CObject;

namespace list_detail {
// A misused position or an empty list where an element is required: stop before memory is corrupted.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "CList: %s\n", what);
    std::abort();
}
}  // namespace list_detail

template <class T>
class CList {
    struct Node {
        template <class U>
        explicit Node(U&& v) : value(std::forward<U>(v)) {}
        Node* next = nullptr;
        Node* prev = nullptr;
        T value;
    };

public:
    // The framework's block size is accepted and ignored: every node is its own allocation.
    explicit CList(int /*blockSize*/ = 10) {}
    CList(const CList& other) { AppendCopies(other); }
    CList(CList&& other) noexcept { Swap(other); }
    CList& operator=(const CList& other) {
        if (this != &other) {
            CList copy(other);
            Swap(copy);
        }
        return *this;
    }
    CList& operator=(CList&& other) noexcept {
        if (this != &other) {
            RemoveAll();
            Swap(other);
        }
        return *this;
    }
    virtual ~CList() { RemoveAll(); }

    int GetCount() const { return int(m_count); }
    int GetSize() const { return int(m_count); }
    bool IsEmpty() const { return m_count == 0; }

    T& GetHead() { return Head()->value; }
    const T& GetHead() const { return Head()->value; }
    T& GetTail() { return Tail()->value; }
    const T& GetTail() const { return Tail()->value; }

    T RemoveHead() {
        Node* node = Head();
        T value = std::move(node->value);
        Unlink(node);
        return value;
    }
    T RemoveTail() {
        Node* node = Tail();
        T value = std::move(node->value);
        Unlink(node);
        return value;
    }

    POSITION AddHead(const T& value) { return InsertNodeBefore(m_head, new Node(value)); }
    POSITION AddTail(const T& value) { return InsertNodeAfter(m_tail, new Node(value)); }
    // Copies of every element of the other list, in order, at the head or the tail.
    // The copy first, so that adding a list to itself doubles it.
    void AddHead(const CList* other) {
        if (!other) return;
        CList copy(*other);
        for (Node* n = copy.m_tail; n; n = n->prev) AddHead(n->value);
    }
    void AddTail(const CList* other) {
        if (!other) return;
        CList copy(*other);
        for (Node* n = copy.m_head; n; n = n->next) AddTail(n->value);
    }

    void RemoveAll() {
        Node* n = m_head;
        while (n) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return ToPos(m_head); }
    POSITION GetTailPosition() const { return ToPos(m_tail); }
    // The element at pos; pos moves to the next (or previous) element, null after the last.
    T& GetNext(POSITION& pos) { return Step(pos, true)->value; }
    const T& GetNext(POSITION& pos) const { return Step(pos, true)->value; }
    T& GetPrev(POSITION& pos) { return Step(pos, false)->value; }
    const T& GetPrev(POSITION& pos) const { return Step(pos, false)->value; }

    T& GetAt(POSITION pos) { return At(pos)->value; }
    const T& GetAt(POSITION pos) const { return At(pos)->value; }
    void SetAt(POSITION pos, const T& value) { At(pos)->value = value; }
    void RemoveAt(POSITION pos) { Unlink(At(pos)); }

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter), as the framework does.
    POSITION InsertBefore(POSITION pos, const T& value) {
        return InsertNodeBefore(pos ? At(pos) : m_head, new Node(value));
    }
    POSITION InsertAfter(POSITION pos, const T& value) {
        return InsertNodeAfter(pos ? At(pos) : m_tail, new Node(value));
    }

    // The first element equal to value after startAfter (from the head when null); null when none.
    POSITION Find(const T& value, POSITION startAfter = nullptr) const {
        Node* n = startAfter ? At(startAfter)->next : m_head;
        for (; n; n = n->next)
            if (n->value == value) return ToPos(n);
        return nullptr;
    }
    // The element at a zero-based index; null when the index is outside the list.
    POSITION FindIndex(int index) const {
        if (index < 0 || size_t(index) >= m_count) return nullptr;
        Node* n = m_head;
        while (index-- > 0) n = n->next;
        return ToPos(n);
    }

    template <class Ref, class NodePtr>
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::remove_reference_t<Ref>*;
        using reference = Ref;
        Iterator() = default;
        explicit Iterator(NodePtr node) : m_node(node) {}
        Ref operator*() const { return m_node->value; }
        pointer operator->() const { return &m_node->value; }
        Iterator& operator++() {
            m_node = m_node->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }

    private:
        NodePtr m_node = nullptr;
    };
    using iterator = Iterator<T&, Node*>;
    using const_iterator = Iterator<const T&, const Node*>;
    iterator begin() { return iterator(m_head); }
    iterator end() { return iterator(); }
    const_iterator begin() const { return const_iterator(m_head); }
    const_iterator end() const { return const_iterator(); }

private:
    static POSITION ToPos(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* At(POSITION pos) {
        if (!pos) list_detail::Fail("null POSITION");
        return reinterpret_cast<Node*>(pos);
    }
    Node* Head() const {
        if (!m_head) list_detail::Fail("head of an empty list");
        return m_head;
    }
    Node* Tail() const {
        if (!m_tail) list_detail::Fail("tail of an empty list");
        return m_tail;
    }
    static Node* Step(POSITION& pos, bool forward) {
        Node* node = At(pos);
        pos = ToPos(forward ? node->next : node->prev);
        return node;
    }

    POSITION InsertNodeBefore(Node* before, Node* node) {
        if (!before) return InsertNodeAfter(m_tail, node);
        node->next = before;
        node->prev = before->prev;
        if (before->prev)
            before->prev->next = node;
        else
            m_head = node;
        before->prev = node;
        ++m_count;
        return ToPos(node);
    }
    POSITION InsertNodeAfter(Node* after, Node* node) {
        if (!after) {  // only an empty list has no node to insert after
            m_head = m_tail = node;
            ++m_count;
            return ToPos(node);
        }
        node->prev = after;
        node->next = after->next;
        if (after->next)
            after->next->prev = node;
        else
            m_tail = node;
        after->next = node;
        ++m_count;
        return ToPos(node);
    }
    void Unlink(Node* node) {
        if (node->prev)
            node->prev->next = node->next;
        else
            m_head = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            m_tail = node->prev;
        --m_count;
        delete node;
    }
    void AppendCopies(const CList& other) {
        for (Node* n = other.m_head; n; n = n->next) AddTail(n->value);
    }
    void Swap(CList& other) noexcept {
        std::swap(m_head, other.m_head);
        std::swap(m_tail, other.m_tail);
        std::swap(m_count, other.m_count);
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    size_t m_count = 0;
};

using CStringList = CList<CString>;
using CPtrList = CList<void*>;
using CObList = CList<CObject*>;
