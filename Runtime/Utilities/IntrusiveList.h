#pragma once

#include <cstddef>

// A doubly linked list whose nodes live inside its elements (one node per list an element can
// be in), so linking and unlinking allocate nothing. A detached node has null links; a node
// belongs to at most one list and leaves it when destroyed. The head is a sentinel node.
template<class T>
struct IntrusiveListNode
{
    IntrusiveListNode* previous;
    IntrusiveListNode* next;
    T* owner;

    explicit IntrusiveListNode(T* owner_) : previous(nullptr), next(nullptr), owner(owner_) {}
    ~IntrusiveListNode() { RemoveFromList(); }
    IntrusiveListNode(const IntrusiveListNode&) = delete;
    IntrusiveListNode& operator=(const IntrusiveListNode&) = delete;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

// Iteration runs from the oldest link on.
template<class T>
class IntrusiveList
{
public:
    typedef IntrusiveListNode<T> Node;

    IntrusiveList() : m_Root(nullptr) { m_Root.previous = m_Root.next = &m_Root; }
    // Detaches every node still linked, so elements outliving the list keep null links.
    ~IntrusiveList() { clear(); }
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    bool empty() const { return m_Root.next == &m_Root; }
    Node& front() { return *m_Root.next; }
    size_t size() const
    {
        size_t count = 0;
        for (const Node* n = m_Root.next; n != &m_Root; n = n->next)
            ++count;
        return count;
    }

    // Unlinks the node from any list first.
    void push_back(Node& node)
    {
        node.RemoveFromList();
        node.previous = m_Root.previous;
        node.next = &m_Root;
        m_Root.previous->next = &node;
        m_Root.previous = &node;
    }

    // Moves every node of other, in order, to the end of this list.
    void splice_back(IntrusiveList& other)
    {
        if (&other == this || other.empty())
            return;
        Node* first = other.m_Root.next;
        Node* last = other.m_Root.previous;
        other.m_Root.next = other.m_Root.previous = &other.m_Root;
        first->previous = m_Root.previous;
        m_Root.previous->next = first;
        last->next = &m_Root;
        m_Root.previous = last;
    }

    void clear()
    {
        while (!empty())
            m_Root.next->RemoveFromList();
    }

    class iterator
    {
    public:
        explicit iterator(Node* node) : m_Node(node) {}
        T& operator*() const { return *m_Node->owner; }
        T* operator->() const { return m_Node->owner; }
        iterator& operator++() { m_Node = m_Node->next; return *this; }
        bool operator==(const iterator& other) const { return m_Node == other.m_Node; }
        bool operator!=(const iterator& other) const { return m_Node != other.m_Node; }
    private:
        Node* m_Node;
    };
    iterator begin() { return iterator(m_Root.next); }
    iterator end() { return iterator(&m_Root); }

private:
    Node m_Root;
};
