/*
 * Changes an object's serialized fields by rewriting its stored bytes. DescribeObject produces the
 * type tree and the current bytes of one object; FieldRewriter walks both in step, copying old
 * values and encoding the ones the JSON gives, and the result is read back into the object. The
 * old data's read position and the output are state shared by the whole walk, so each node has to
 * consume its old bytes even when they are replaced. Nothing reaches the object until the walk
 * succeeded and used up the old data. DoesTypeTreeDescribeObject runs the same walk without values
 * to compare the bytes.
 */
#include "Tools/DataBuilder/Project/ObjectFields.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <nlohmann/json.hpp>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    // One step of the way to a field, for messages only.
    struct FieldPath
    {
        // The steps form a chain through the stack frames of the walk and only point to their
        // names, so a FieldPath must not outlive the call that made it.
        const FieldPath* parent;
        const std::string* name;
        // Used only when name is null, that is for a step into a list element.
        int index;

        std::string ToString() const
        {
            // The chain is followed to the root first, then each step adds its part: "m_Curve",
            // index 2 and "time" give "m_Curve[2].time".
            std::string prefix = parent != nullptr ? parent->ToString() : std::string();
            if (name == nullptr)
                return prefix + "[" + std::to_string(index) + "]";
            return prefix.empty() ? *name : prefix + "." + *name;
        }
    };

    bool IsReferenceType(const std::string& type)
    {
        return type.compare(0, 5, "PPtr<") == 0;
    }

    const char* JsonKind(const Json& value)
    {
        switch (value.type())
        {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "true or false";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a number";
        }
    }

    // Rewrites an object's stored data: the current data is walked along the type tree and
    // copied, except where the document gives a value.
    class FieldRewriter
    {
    public:
        // The old data is borrowed, not copied, so it has to stay in place for the whole walk. The
        // resolver may be null; then a reference other than null is refused.
        FieldRewriter(const UInt8* data, size_t size, ReferenceResolver* references)
            : m_Old(data), m_OldSize(size), m_OldPosition(0), m_References(references)
        {
        }

        std::vector<UInt8>& Output() { return m_Out; }
        // Both halves matter: the position also ends at the size after a read past the end, and
        // only m_OldIntact tells that case from a complete walk.
        bool ConsumedEverything() const { return m_OldPosition == m_OldSize && m_OldIntact; }
        FieldError& Error() { return m_Error; }

        // hasOld: the node's current data is there to read (false: new array elements, which
        // start as zeros). line: where the value (or its closest enclosing key) stands.
        bool Node(const TypeTree& node, bool hasOld, const Json* value, const FieldPath* path, int line)
        {
            // The order of the cases counts: a reference node has two children and would otherwise
            // be taken for a structure and expect an object of its inner fields.
            bool ok;
            if (node.m_IsArray)
                ok = Array(node, hasOld, value, path, line);
            else if (IsReferenceType(node.m_Type) && node.m_Children.size() == 2)
                ok = Reference(node, hasOld, value, path, line);
            else if (node.m_Children.empty())
                ok = Leaf(node, hasOld, value, path, line);
            else
                ok = Structure(node, hasOld, value, path, line);
            if (ok && (node.m_MetaFlag & kAlignBytesFlag) != 0)
            {
                // Output and old data are aligned separately because a replaced string or list may
                // have another length. An old position of 5 moves to 8, while the output pads from
                // its own size; the minimum keeps the position inside data that ends without
                // padding.
                while (m_Out.size() % 4 != 0)
                    m_Out.push_back(0);
                if (hasOld)
                    m_OldPosition = std::min(m_OldSize, (m_OldPosition + 3) & ~size_t(3));
            }
            return ok;
        }

    private:
        bool Fail(int line, const FieldPath* path, const std::string& message)
        {
            // Returns false so that callers can write "return Fail(...)" and hand the first fault
            // straight up the recursion. A null path, as at the root, leaves out the field prefix.
            m_Error.line = line;
            m_Error.message = (path != nullptr ? "field '" + path->ToString() + "': " : std::string()) + message;
            return false;
        }

        void ReadOld(bool hasOld, void* destination, size_t size)
        {
            // The destination is zeroed first, so new elements and reads past the end both yield
            // zeros. Running out of data does not stop the walk here; it clears m_OldIntact, which
            // ConsumedEverything reports at the end.
            std::memset(destination, 0, size);
            if (!hasOld)
                return;
            if (m_OldPosition + size > m_OldSize)
            {
                m_OldIntact = false;
                m_OldPosition = m_OldSize;
                return;
            }
            std::memcpy(destination, m_Old + m_OldPosition, size);
            m_OldPosition += size;
        }

        void Append(const void* data, size_t size)
        {
            const UInt8* bytes = static_cast<const UInt8*>(data);
            m_Out.insert(m_Out.end(), bytes, bytes + size);
        }

        // A fixed-size node without alignment inside it is copied as its bytes.
        static bool IsPlainBlock(const TypeTree& node)
        {
            return node.m_ByteSize > 0 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
        }

        bool Leaf(const TypeTree& node, bool hasOld, const Json* value, const FieldPath* path, int line)
        {
            // The stored size bounds both the read and the write, so a leaf wider than the
            // eight-byte buffer is refused before anything is read into it.
            const size_t size = node.m_ByteSize > 0 ? size_t(node.m_ByteSize) : 0;
            UInt8 bytes[8];
            if (size > sizeof(bytes))
                return Fail(line, path, "the field's type '" + node.m_Type + "' cannot be described");
            // The old value is read even when the document gives a new one, because the read is
            // what moves the old position on to the next field.
            ReadOld(hasOld, bytes, size);
            if (value != nullptr && !EncodeLeaf(node, *value, bytes, size, path, line))
                return false;
            Append(bytes, size);
            return true;
        }

        bool EncodeLeaf(const TypeTree& node, const Json& value, UInt8* bytes, size_t size, const FieldPath* path, int line)
        {
            const std::string& type = node.m_Type;
            if (type == "bool")
            {
                // Numbers are not converted: 0 or 1 for a bool field is an error, which catches a
                // value written under the wrong key.
                if (!value.is_boolean())
                    return Fail(line, path, std::string("expects true or false, not ") + JsonKind(value));
                bytes[0] = value.get<bool>() ? 1 : 0;
                return true;
            }
            if (type == "float" || type == "double")
            {
                if (!value.is_number())
                    return Fail(line, path, std::string("expects a number, not ") + JsonKind(value));
                const double number = value.get<double>();
                // The node's size, not the type's name, chooses between float and double.
                if (size == 4)
                {
                    const float single = float(number);
                    std::memcpy(bytes, &single, 4);
                }
                else
                    std::memcpy(bytes, &number, 8);
                return true;
            }
            // Every other leaf is an integer of its size; a one-character string stands for a
            // character.
            long double number = 0;
            // For a one-byte field "A" is stored as 65. Whole numbers written with a fraction,
            // such as 3.0, are taken as well, while 3.5 falls through to the error.
            if (value.is_string() && size == 1 && value.get_ref<const std::string&>().size() == 1)
                number = static_cast<unsigned char>(value.get_ref<const std::string&>()[0]);
            else if (value.is_number_integer())
                number = value.is_number_unsigned() ? (long double)value.get<UInt64>() : (long double)value.get<SInt64>();
            else if (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>())
                number = value.get<double>();
            else
                return Fail(line, path, std::string("expects a whole number, not ") + JsonKind(value));
            const bool isUnsigned = type.compare(0, 1, "U") == 0 || type.compare(0, 8, "unsigned") == 0;
            const int bits = int(size) * 8;
            // The range follows from the size: two bytes allow -32768 to 32767 when signed and 0
            // to 65535 when unsigned. Checking before the conversion keeps a large number from
            // being stored as its low bytes.
            const long double low = isUnsigned ? 0.0L : -std::ldexp(1.0L, bits - 1);
            const long double high = isUnsigned ? std::ldexp(1.0L, bits) - 1 : std::ldexp(1.0L, bits - 1) - 1;
            if (number < low || number > high)
                return Fail(line, path, "the number is out of the range of '" + type + "'");
            // A negative number goes through the signed type to get its two's complement bits; -2
            // in two bytes is written as FE FF. The loop writes the low byte first.
            UInt64 stored = number < 0 ? UInt64(SInt64(number)) : UInt64(number);
            for (size_t i = 0; i < size; ++i)
                bytes[i] = UInt8(stored >> (8 * i));
            return true;
        }

        bool Reference(const TypeTree& node, bool hasOld, const Json* value, const FieldPath* path, int line)
        {
            // A reference takes eight bytes in this data, two 32-bit numbers. They are copied
            // unchanged when the document says nothing of the field.
            SInt32 pair[2];
            ReadOld(hasOld, pair, sizeof(pair));
            if (value != nullptr)
            {
                // JSON null leaves the ID at 0 and never asks the resolver, so a reference can be
                // cleared even where references are otherwise refused.
                SInt32 instanceID = 0;
                std::string error;
                if (!value->is_null() && (m_References == nullptr ||
                                          !m_References->ResolveReference(*value, node.m_Type, instanceID, error)))
                    return Fail(line, path, error.empty() ? std::string("references are not possible here") : error);
                // In memory a reference is the instance ID itself.
                pair[0] = instanceID;
                pair[1] = 0;
            }
            Append(pair, sizeof(pair));
            return true;
        }

        bool Structure(const TypeTree& node, bool hasOld, const Json* value, const FieldPath* path, int line)
        {
            // Without a value the children are still visited one by one, since strings, arrays and
            // alignment inside them decide how many old bytes belong to this structure.
            if (value == nullptr)
            {
                for (const TypeTree& child : node.m_Children)
                {
                    const FieldPath step = {path, &child.m_Name, 0};
                    if (!Node(child, hasOld, nullptr, &step, line))
                        return false;
                }
                return true;
            }
            // A structure whose one child is an array is left out here: the keys of an object
            // given for a map are entry names, not field names, so it is passed on to Array
            // further down.
            if (value->is_object() && !(node.m_Children.size() == 1 && node.m_Children.front().m_IsArray))
            {
                for (Json::const_iterator item = value->begin(); item != value->end(); ++item)
                {
                    if (IsJsonLineKey(item.key()))
                        continue;
                    // Unknown keys are looked for before the children are written, so a misspelt
                    // field is reported ahead of a bad value elsewhere in the same object.
                    bool known = false;
                    for (const TypeTree& child : node.m_Children)
                        known = known || child.m_Name == item.key();
                    if (!known)
                    {
                        const FieldPath step = {path, &item.key(), 0};
                        return Fail(JsonKeyLine(*value, item.key()), &step, "no such field in '" + node.m_Type + "'");
                    }
                }
                // The type tree's order is followed, not the document's, because the bytes have to
                // come out in the order the object reads them. A child without a key gets a null
                // value and keeps its old bytes.
                for (const TypeTree& child : node.m_Children)
                {
                    const FieldPath step = {path, &child.m_Name, 0};
                    Json::const_iterator given = value->find(child.m_Name);
                    const bool has = given != value->end();
                    if (!Node(child, hasOld, has ? &*given : nullptr, &step, has ? JsonKeyLine(*value, child.m_Name) : line))
                        return false;
                }
                return true;
            }
            // A list of numbers for a structure of plain values (a vector, a colour, a rectangle).
            bool plain = value->is_array();
            for (const TypeTree& child : node.m_Children)
                plain = plain && child.m_Children.empty() && !child.m_IsArray;
            if (plain)
            {
                // The list must give each child a value; a colour of four fields does not accept
                // three numbers and keep the fourth.
                if (value->size() != node.m_Children.size())
                    return Fail(line, path, "expects " + std::to_string(node.m_Children.size()) + " values for '" + node.m_Type +
                                                "', not " + std::to_string(value->size()));
                size_t i = 0;
                for (const TypeTree& child : node.m_Children)
                {
                    const FieldPath step = {path, &child.m_Name, 0};
                    if (!Node(child, hasOld, &(*value)[i++], &step, line))
                        return false;
                }
                return true;
            }
            if (value->is_object() && value->contains("generated") && node.m_Type == "string")
                return Fail(line, path, "a generated value fills a byte array, not a string");
            // A structure of one field (a string, a list, a map, a name) takes the value itself.
            if (node.m_Children.size() == 1)
                return Node(node.m_Children.front(), hasOld, value, path, line);
            // Reached only by structures with several children or none. One with a single child
            // has already handed the value on with its own path, so messages name the field as
            // written and not the inner node.
            return Fail(line, path, std::string("expects an object for '") + node.m_Type + "', not " + JsonKind(*value));
        }

        bool Array(const TypeTree& node, bool hasOld, const Json* value, const FieldPath* path, int line)
        {
            if (node.m_Children.size() != 2)
                return Fail(line, path, "the list type '" + node.m_Type + "' cannot be described");
            const TypeTree& sizeNode = node.m_Children.front();
            const TypeTree& element = node.m_Children.back();
            // The old count stands before the elements. It is read even when the document replaces
            // the list, as it tells how many old elements must be skipped.
            SInt32 oldCount = 0;
            ReadOld(hasOld, &oldCount, sizeof(oldCount));
            if (oldCount < 0)
            {
                m_OldIntact = false;
                oldCount = 0;
            }
            (void)sizeNode;

            if (value == nullptr)
            {
                Append(&oldCount, sizeof(oldCount));
                return CopyElements(element, hasOld, size_t(oldCount), path, line);
            }

            // One-byte leaves are the arrays that may be given as a string or as generated bytes.
            const bool bytes = element.m_Children.empty() && element.m_ByteSize == 1;
            std::string generated;
            if (value->is_object() && value->contains("generated") && bytes)
            {
                std::string error;
                int errorLine = 0;
                if (m_References == nullptr || !m_References->GenerateBytes(*value, generated, m_Error.file, errorLine, error))
                {
                    // A fault inside a file the generator read is reported with that file's line
                    // and without the field prefix; other faults get the line and path of the
                    // field.
                    Fail(m_Error.file.empty() ? line : errorLine, m_Error.file.empty() ? path : nullptr,
                         error.empty() ? std::string("generated values are not possible here") : error);
                    return false;
                }
                // The result is held in a member so that value can point to it after this block;
                // from here on it is treated like a string from the document.
                value = &(m_Generated = Json(generated));
            }
            if (value->is_string() && bytes)
            {
                // The count is the number of bytes, not of characters, and no terminator is added.
                // Padding after the text comes from Node, through the array's own alignment flag.
                const std::string& text = value->get_ref<const std::string&>();
                const SInt32 count = SInt32(text.size());
                Append(&count, sizeof(count));
                Append(text.data(), text.size());
                return SkipElements(element, hasOld, size_t(oldCount), path, line);
            }
            if (value->is_array())
            {
                // Element i is laid over old element i while there is one, so an object in the
                // list may give only some fields and keep the rest. With two old elements and
                // three new ones the third starts from zeros; with five old and three new, two are
                // skipped.
                const SInt32 count = SInt32(value->size());
                Append(&count, sizeof(count));
                for (SInt32 i = 0; i < count; ++i)
                {
                    const FieldPath step = {path, nullptr, i};
                    if (!Node(element, hasOld && i < oldCount, &(*value)[size_t(i)], &step, line))
                        return false;
                }
                return SkipElements(element, hasOld, oldCount > count ? size_t(oldCount - count) : 0, path, line);
            }
            // An object keyed by name for a map whose keys are names.
            if (value->is_object() && element.m_Children.size() == 2 && element.m_Children.front().m_Name == "first")
            {
                // The count precedes the entries in the data, so the keys are counted first, with
                // the line records left out.
                SInt32 count = 0;
                for (Json::const_iterator item = value->begin(); item != value->end(); ++item)
                    count += IsJsonLineKey(item.key()) ? 0 : 1;
                Append(&count, sizeof(count));
                const TypeTree& first = element.m_Children.front();
                const TypeTree& second = element.m_Children.back();
                static const std::string kFirst = "first";
                for (Json::const_iterator item = value->begin(); item != value->end(); ++item)
                {
                    if (IsJsonLineKey(item.key()))
                        continue;
                    const int itemLine = JsonKeyLine(*value, item.key());
                    // The key is wrapped as a JSON string so that the ordinary encoding of the
                    // "first" node writes it. Both halves are written without old data: an entry
                    // replaced by name does not inherit fields from the old entry of that name.
                    const Json key = item.key();
                    const FieldPath step = {path, &item.key(), 0};
                    if (!Node(first, false, &key, &step, itemLine) || !Node(second, false, &item.value(), &step, itemLine))
                        return false;
                    // Node is called on the two halves and not on the pair, so the pair's own
                    // alignment has to be applied here.
                    if ((element.m_MetaFlag & kAlignBytesFlag) != 0)
                        while (m_Out.size() % 4 != 0)
                            m_Out.push_back(0);
                }
                return SkipElements(element, hasOld, size_t(oldCount), path, line);
            }
            return Fail(line, path, std::string("expects a list, not ") + JsonKind(*value));
        }

        bool CopyElements(const TypeTree& element, bool hasOld, size_t count, const FieldPath* path, int line)
        {
            if (!hasOld || count == 0)
                return true;
            if (IsPlainBlock(element))
            {
                // A block is copied in one piece only if it fits in what is left. The division
                // checks that count times element size did not wrap around.
                const size_t bytes = count * size_t(element.m_ByteSize);
                if (m_OldPosition + bytes > m_OldSize || bytes / size_t(element.m_ByteSize) != count)
                {
                    m_OldIntact = false;
                    m_OldPosition = m_OldSize;
                    return true;
                }
                Append(m_Old + m_OldPosition, bytes);
                m_OldPosition += bytes;
                return true;
            }
            // The loop also ends when the old data ran out, so a count far beyond the data does
            // not keep it going.
            for (size_t i = 0; i < count && m_OldIntact; ++i)
            {
                const FieldPath step = {path, nullptr, int(i)};
                if (!Node(element, true, nullptr, &step, line))
                    return false;
            }
            return true;
        }

        // Reads past old elements the document replaced.
        bool SkipElements(const TypeTree& element, bool hasOld, size_t count, const FieldPath* path, int line)
        {
            // Copying is the one way to learn how far variable-sized elements reach, so the old
            // elements are copied to the output and then cut off again. The old position stays
            // moved.
            const size_t keep = m_Out.size();
            const bool ok = CopyElements(element, hasOld, count, path, line);
            m_Out.resize(keep);
            return ok;
        }

        const UInt8* m_Old;
        size_t m_OldSize;
        size_t m_OldPosition;
        bool m_OldIntact = true;
        ReferenceResolver* m_References;
        std::vector<UInt8> m_Out;
        FieldError m_Error;
        Json m_Generated;
    };

    void DescribeObject(Object& object, TypeTree& tree, dynamic_array<UInt8>& data)
    {
        // The tree and the bytes must come from the same object in the same state, as the rewriter
        // matches them node by node.
        const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
        TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
        object.TransferTypeTree(transfer);
        WriteObjectToVector(object, &data);
    }
}

bool SetObjectFields(Object& object, const Json& fields, const std::set<std::string>& ignoredKeys,
                     ReferenceResolver& references, FieldError& error)
{
    TypeTree tree;
    dynamic_array<UInt8> data;
    DescribeObject(object, tree, data);

    // Ignored keys are dropped here because the rewriter refuses a key the tree does not name. The
    // line records are copied with the rest, so faults keep their lines.
    Json own = Json::object();
    for (Json::const_iterator item = fields.begin(); item != fields.end(); ++item)
        if (ignoredKeys.count(item.key()) == 0)
            own[item.key()] = item.value();
    FieldRewriter rewriter(data.data(), data.size(), &references);
    if (!rewriter.Node(tree, true, &own, nullptr, JsonObjectLine(fields)))
    {
        error = rewriter.Error();
        return false;
    }
    // Leftover or short data means that tree and bytes disagree, so the values may have been
    // written at the wrong places; the result is dropped before the object sees it.
    if (!rewriter.ConsumedEverything())
    {
        error.line = JsonObjectLine(fields);
        error.message = "the class '" + Object::ClassIDToString(object.GetClassID()) +
                        "' stores data its type tree does not describe, so its fields cannot be set";
        return false;
    }
    dynamic_array<UInt8> written;
    written.assign(rewriter.Output().begin(), rewriter.Output().end());
    // The first and only step that changes the object; the failures above have all returned by
    // now.
    ReadObjectFromVector(&object, written);
    return true;
}

bool DoesTypeTreeDescribeObject(Object& object)
{
    TypeTree tree;
    dynamic_array<UInt8> data;
    DescribeObject(object, tree, data);
    // Without values or a resolver the walk is a plain copy, so any difference in length or
    // content shows that the tree does not describe the data.
    FieldRewriter rewriter(data.data(), data.size(), nullptr);
    return rewriter.Node(tree, true, nullptr, nullptr, 0) && rewriter.ConsumedEverything() &&
           rewriter.Output().size() == data.size() && std::memcmp(rewriter.Output().data(), data.data(), data.size()) == 0;
}
