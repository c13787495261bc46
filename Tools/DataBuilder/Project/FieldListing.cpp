/*
 * Makes a new object of a named engine class, records its type tree, writes its stored bytes to a
 * buffer and turns the two into indented text. The walk over the tree and the read position in the
 * buffer move in step: a node shown with its value takes exactly its own bytes, so one read too
 * short or too long would shift the values after it. The elements of a list are passed over in the
 * buffer and their fields described without values. With a null buffer only names and types are
 * written.
 */
#include "Tools/DataBuilder/Project/FieldListing.h"

#include <charconv>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tools/DataBuilder/Project/NearestName.h"
#include "Tools/DataBuilder/Project/ObjectFields.h"

namespace
{
    // Told by the type name's first five characters and by two children, which Field reads as a
    // pair of 32-bit numbers.
    bool IsReference(const TypeTree& node)
    {
        return node.m_Type.compare(0, 5, "PPtr<") == 0 && node.m_Children.size() == 2;
    }

    // True when all children are leaves, so that the values fit on one line: x, y and z qualify, a
    // structure holding a string does not. References are ruled out first, since two leaves would
    // otherwise pass.
    bool IsPlainStructure(const TypeTree& node)
    {
        if (node.m_Children.empty() || node.m_IsArray || IsReference(node))
            return false;
        for (const TypeTree& child : node.m_Children)
            if (!child.m_Children.empty() || child.m_IsArray)
                return false;
        return true;
    }

    // The list inside a field written as a list (a vector, a string, a map), or null.
    const TypeTree* ListOf(const TypeTree& node)
    {
        // The node may be the array itself or wrap it as its sole child. Callers also check that
        // the array has two children, the length and then the element.
        if (node.m_IsArray)
            return &node;
        if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray)
            return &node.m_Children.front();
        return nullptr;
    }

    // Without a precision, to_chars gives the fewest digits that read back to the same value. T
    // must stay the stored type: a float 0.1 gives "0.1", but widened to double first it would
    // give 0.10000000149011612.
    template<class T>
    std::string Shortest(T value)
    {
        // Large enough for the longest result, 20 characters for a 64-bit integer and 24 for a
        // double, so the error code is not looked at.
        char text[64];
        const std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
        return std::string(text, written.ptr);
    }

    // Walks an object's stored data along its type tree, writing the lines. Without data (a
    // class whose stored data its tree does not describe) the types are listed alone.
    class Lister
    {
    public:
        // Keeps the pointer without copying, so the buffer must outlive the lister.
        Lister(const UInt8* data, size_t size) : m_Data(data), m_Size(size) {}

        std::string& Text() { return m_Text; }

        void Fields(const TypeTree& node, int depth, bool show)
        {
            for (const TypeTree& child : node.m_Children)
                Field(child, depth, show);
        }

    private:
        // show: this node's data is the object's own (false: the fields of a list's element,
        // described once without values; the data pointer does not move for them).
        void Field(const TypeTree& node, int depth, bool show)
        {
            std::string line(size_t(depth) * 2, ' ');
            line += node.m_Name + ": ";
            const TypeTree* list = ListOf(node);
            if (list != nullptr && list->m_Children.size() == 2)
            {
                const TypeTree* element = &list->m_Children.back();
                const bool text = node.m_Type == "string";
                // A map keyed by name is written as an object of its values by name.
                const bool map = element->m_Children.size() == 2 && element->m_Children.front().m_Name == "first";
                // For a map the type named is that of the pair's second child. ListValue still
                // gets the list itself and so passes over whole pairs, keys included.
                if (map)
                    element = &element->m_Children.back();
                line += text ? std::string("string") : (map ? "map by name of " : "list of ") + element->m_Type;
                if (show && m_Data != nullptr)
                    line += " = " + ListValue(*list, text);
                if (!text && IsPlainStructure(*element))
                    line += " (each " + PlainFields(*element) + ")";
                m_Text += line + "\n";
                // The element's fields get lines of their own only where this line has not told
                // all: leaves, references and plain structures are done, and an inner list is
                // named by its type alone. No values are shown, because ListValue has already
                // moved past the elements.
                if (!text && !element->m_Children.empty() && !IsReference(*element) && !IsPlainStructure(*element) &&
                    ListOf(*element) == nullptr)
                    Fields(*element, depth + 1, false);
                // This branch returns early, so it skips the list's padding itself.
                Align(node, show);
                return;
            }
            line += node.m_Type;
            if (IsReference(node))
            {
                if (show && m_Data != nullptr)
                {
                    // The first number alone decides between null and set; the second is read to
                    // move the position past all eight bytes. A failed read leaves zeros and shows
                    // as null.
                    SInt32 pair[2] = {0, 0};
                    Read(pair, sizeof(pair));
                    line += pair[0] == 0 ? " = null" : " = (set)";
                }
                m_Text += line + "\n";
            }
            else if (node.m_Children.empty())
            {
                if (show && m_Data != nullptr)
                    line += " = " + LeafValue(node);
                m_Text += line + "\n";
            }
            else if (IsPlainStructure(node))
            {
                // Values come in child order, matching the names after them: "= [0, 0, 0] (x, y,
                // z)".
                if (show && m_Data != nullptr)
                {
                    line += " = [";
                    bool first = true;
                    for (const TypeTree& child : node.m_Children)
                    {
                        line += (first ? "" : ", ") + LeafValue(child);
                        first = false;
                    }
                    line += "]";
                }
                line += " (" + PlainFields(node) + ")";
                m_Text += line + "\n";
            }
            else
            {
                m_Text += line + "\n";
                Fields(node, depth + 1, show);
            }
            Align(node, show);
        }

        static std::string PlainFields(const TypeTree& node)
        {
            std::string names;
            for (const TypeTree& child : node.m_Children)
                names += (names.empty() ? "" : ", ") + child.m_Name;
            return names;
        }

        // Rounds the position up to a multiple of four, counted from the buffer's start: 5 becomes
        // 8, 8 stays. It has to run after the node's last byte is read.
        void Align(const TypeTree& node, bool show)
        {
            if (show && m_Data != nullptr && (node.m_MetaFlag & kAlignBytesFlag) != 0)
                m_Position = std::min(m_Size, (m_Position + 3) & ~size_t(3));
        }

        // A read succeeds whole or gives only zeros. On failure the position goes to the end, so
        // later values also read as zero instead of being taken from the wrong place.
        bool Read(void* destination, size_t size)
        {
            std::memset(destination, 0, size);
            if (m_Position + size > m_Size)
            {
                m_Position = m_Size;
                return false;
            }
            std::memcpy(destination, m_Data + m_Position, size);
            m_Position += size;
            return true;
        }

        std::string LeafValue(const TypeTree& node)
        {
            const size_t size = node.m_ByteSize > 0 && node.m_ByteSize <= 8 ? size_t(node.m_ByteSize) : 0;
            UInt8 bytes[8] = {};
            Read(bytes, size);
            if (node.m_Type == "bool")
                return bytes[0] != 0 ? "true" : "false";
            if (node.m_Type == "float" && size == 4)
            {
                float value;
                std::memcpy(&value, bytes, 4);
                return Shortest(value);
            }
            if (node.m_Type == "double" && size == 8)
            {
                double value;
                std::memcpy(&value, bytes, 8);
                return Shortest(value);
            }
            // Puts the bytes together lowest first: 0x2C, 0x01 gives 44 + 256 = 300.
            UInt64 stored = 0;
            for (size_t i = 0; i < size; ++i)
                stored |= UInt64(bytes[i]) << (8 * i);
            const bool isUnsigned = node.m_Type.compare(0, 1, "U") == 0 || node.m_Type.compare(0, 8, "unsigned") == 0;
            if (isUnsigned || size == 0 || size == 8)
                return isUnsigned || size == 0 ? Shortest(stored) : Shortest(SInt64(stored));
            // Extends the sign of a value shorter than eight bytes. For the single byte 0xFF the
            // sign bit is 128: 255 ^ 128 is 127, and 127 - 128 gives -1; for 5 it is 133 - 128 =
            // 5.
            const UInt64 sign = UInt64(1) << (size * 8 - 1);
            return Shortest(SInt64((stored ^ sign)) - SInt64(sign));
        }

        // The list's length, or the text of a string; the elements are read past.
        std::string ListValue(const TypeTree& list, bool text)
        {
            SInt32 count = 0;
            Read(&count, sizeof(count));
            if (count < 0)
                count = 0;
            const TypeTree& element = list.m_Children.back();
            if (text)
            {
                // The length is capped at the bytes left, so a wrong count cannot ask for a huge
                // string.
                std::string value(std::min(size_t(count), m_Size - m_Position), '\0');
                Read(&value[0], value.size());
                return "\"" + value + "\"";
            }
            // Ends early when the data runs out; the text still gives the stored count.
            for (SInt32 i = 0; i < count && m_Position < m_Size; ++i)
                Skip(element);
            return count == 0 ? "[]" : std::to_string(count) + (count == 1 ? " entry" : " entries");
        }

        // Moves past one node without writing text. It has to use up the same bytes as the node
        // was stored with, padding included, or the fields after the list are misread.
        void Skip(const TypeTree& node)
        {
            const TypeTree* list = ListOf(node);
            if (list != nullptr && list->m_Children.size() == 2)
            {
                SInt32 count = 0;
                Read(&count, sizeof(count));
                const TypeTree& element = list->m_Children.back();
                // Elements of fixed size without padding are jumped in one step: 3 of 12 bytes
                // move the position by 36. Where alignment plays a part, an element's length can
                // depend on where it starts, so they are walked one by one.
                if (element.m_ByteSize > 0 && (element.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0)
                    m_Position = std::min(m_Size, m_Position + size_t(std::max(count, 0)) * size_t(element.m_ByteSize));
                else
                    for (SInt32 i = 0; i < count && m_Position < m_Size; ++i)
                        Skip(element);
            }
            else if (node.m_Children.empty() || IsReference(node))
                m_Position = std::min(m_Size, m_Position + size_t(std::max(node.m_ByteSize, 0)));
            else
                for (const TypeTree& child : node.m_Children)
                    Skip(child);
            if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
                m_Position = std::min(m_Size, (m_Position + 3) & ~size_t(3));
        }

        const UInt8* m_Data;
        size_t m_Size;
        // Never beyond m_Size: each move is checked or capped, which keeps the subtraction in
        // ListValue from wrapping around.
        size_t m_Position = 0;
        std::string m_Text;
    };
}

bool DescribeClassFields(const std::string& className, std::string& listing, std::string& error)
{
    const int classID = Object::StringToClassID(className);
    const ClassRecord* record = classID >= 0 ? Object::GetClassRecord(classID) : nullptr;
    // An unknown name and an abstract class both end here, before an object is made, so there is
    // nothing to destroy.
    if (record == nullptr || record->isAbstract)
    {
        std::vector<int> ids;
        Object::CollectDerivedClassIDs(ClassID_Object, ids, true);
        std::vector<std::string> names;
        for (int id : ids)
            names.push_back(Object::ClassIDToString(id));
        const std::string nearest = NearestName(className, names);
        // A near name is offered only when the class is unknown; an abstract class was spelled
        // correctly.
        error = (record != nullptr ? "the class '" + className + "' is abstract: no object of it is made"
                                   : "no class '" + className + "'") +
                (nearest.empty() || record != nullptr ? std::string() : "; did you mean '" + nearest + "'?");
        return false;
    }
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        error = "no object of the class '" + className + "' can be made";
        return false;
    }
    // Runs before the data is written, so the values it sets are the ones listed as defaults.
    object->Reset();
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, object, int(record->size));
    object->TransferTypeTree(transfer);
    dynamic_array<UInt8> data;
    const bool described = DoesTypeTreeDescribeObject(*object);
    if (described)
        WriteObjectToVector(*object, &data);
    // When the tree does not describe the stored data, reading along it would give nonsense, so
    // the lister gets null.
    Lister lister(described ? data.data() : nullptr, data.size());
    lister.Fields(tree, 0, true);
    listing = lister.Text();
    // The listing holds its own copy of the text by now. A return added between the object's
    // creation and this line would have to destroy the object too.
    Object::DestroyObject(object);
    return true;
}
