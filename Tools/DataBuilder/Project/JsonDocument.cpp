/*
 * Parses JSON text into a document that remembers the lines its objects and keys stand on, and
 * looks those lines up or strips them again. The parser pulls characters through an iterator that
 * counts line breaks, and reports what it finds to a builder that reads the same counter. The
 * lines are stored inside each object as extra members under marked keys, so code that goes
 * through an object's members has to pass over them. JsonText removes them before writing text.
 */
#include "Tools/DataBuilder/Project/JsonDocument.h"

#include <cstdint>
#include <iterator>
#include <vector>
#include <nlohmann/json.hpp>

namespace
{
    // The first holds the line of the object itself, the second an object mapping each key to its
    // line.
    const std::string kOwnLineKey = std::string(1, kJsonLineMark) + "line";
    const std::string kKeyLinesKey = std::string(1, kJsonLineMark) + "lines";

    // A character iterator that counts the line breaks it passes.
    struct LineCountingIterator
    {
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        const char* position;
        // A pointer, so that copies share one count. The parser works on its own copy of the
        // iterator, and a count kept inside it would never reach the builder.
        int* line;

        reference operator*() const { return *position; }
        LineCountingIterator& operator++()
        {
            // A break counts once it is passed, so a token ending before it still has its own
            // line. "\r\n" counts once, by its '\n'.
            if (*position == '\n')
                ++*line;
            ++position;
            return *this;
        }
        LineCountingIterator operator++(int)
        {
            LineCountingIterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const LineCountingIterator& other) const { return position == other.position; }
        bool operator!=(const LineCountingIterator& other) const { return position != other.position; }
    };

    // Builds the document as the parser reports it, noting lines as it goes. Only the last
    // element of an array is ever open, so the pointers on the stack stay valid while
    // siblings are appended.
    class LinedDocumentBuilder
    {
    public:
        // Holds references to the document and the counter, so both must outlive the builder.
        LinedDocumentBuilder(Json& root, const int& line) : m_Root(root), m_Line(line), m_PendingValue(nullptr) {}

        bool null() { return Put(nullptr) != nullptr; }
        bool boolean(bool value) { return Put(value) != nullptr; }
        bool number_integer(Json::number_integer_t value) { return Put(value) != nullptr; }
        bool number_unsigned(Json::number_unsigned_t value) { return Put(value) != nullptr; }
        bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value) != nullptr; }
        bool string(Json::string_t& value) { return Put(value) != nullptr; }
        bool binary(Json::binary_t&) { return Fail("binary values are not JSON text"); }
        bool start_object(std::size_t)
        {
            // The stack holds the levels already open, lists and objects alike, so exactly
            // kMaxJsonDepth levels are accepted and the next is refused.
            if (m_Stack.size() >= size_t(kMaxJsonDepth))
                return TooDeep();
            Json* object = Put(Json::object());
            if (object == nullptr)
                return false;
            (*object)[kOwnLineKey] = m_Line;
            (*object)[kKeyLinesKey] = Json::object();
            m_Stack.push_back(object);
            return true;
        }
        // Called before the key's value is reported: it makes an empty member and leaves a pointer
        // to it for Put.
        bool key(Json::string_t& key)
        {
            Json& object = *m_Stack.back();
            // Keeps a document from supplying line marks of its own, which would be mistaken for
            // the builder's.
            if (IsJsonLineKey(key))
                return Fail("a key may not begin with a control character");
            // Assigning through the key would quietly let the second value replace the first.
            if (object.contains(key))
                return Fail("the key '" + key + "' is given twice");
            object[kKeyLinesKey][key] = m_Line;
            // Stays valid until it is used, because no other key is added to this object before
            // this value arrives.
            m_PendingValue = &object[key];
            return true;
        }
        bool end_object()
        {
            m_Stack.pop_back();
            return true;
        }
        bool start_array(std::size_t)
        {
            if (m_Stack.size() >= size_t(kMaxJsonDepth))
                return TooDeep();
            Json* array = Put(Json::array());
            if (array == nullptr)
                return false;
            m_Stack.push_back(array);
            return true;
        }
        bool end_array()
        {
            m_Stack.pop_back();
            return true;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure)
        {
            // The parser's own text names a line and column of its own count: only the reason
            // is kept, after the last ": ". A number out of a double's range has no position: then only the library's
            // bracketed kind goes.
            std::string reason = failure.what();
            const size_t colon = reason.rfind(": ");
            const size_t kind = reason.find("] ");
            if (colon != std::string::npos)
                reason = reason.substr(colon + 2);
            else if (kind != std::string::npos)
                reason = reason.substr(kind + 2);
            return Fail("not valid JSON: " + reason);
        }

        const std::string& GetError() const { return m_Error; }
        int GetErrorLine() const { return m_ErrorLine; }

    private:
        // The parser itself keeps its nesting on the heap, but what reads a document later
        // walks it recursively: a document is refused before it gets that deep.
        bool TooDeep() { return Fail("the lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels"); }

        // Stores a value where it belongs: as the root when nothing is open, at the end of an open
        // list, or in the member key() prepared. Returns its final place, which start_object and
        // start_array push on the stack to fill further.
        Json* Put(Json value)
        {
            if (m_Stack.empty())
            {
                m_Root = std::move(value);
                return &m_Root;
            }
            Json& top = *m_Stack.back();
            if (top.is_array())
            {
                top.push_back(std::move(value));
                return &top.back();
            }
            Json* target = m_PendingValue;
            // Each key takes one value, so the pointer is dropped once used.
            m_PendingValue = nullptr;
            *target = std::move(value);
            return target;
        }

        // Keeps the first failure with the line reached at that moment. The false it returns goes
        // back through the callback and stops the parser.
        bool Fail(const std::string& error)
        {
            if (m_Error.empty())
            {
                m_Error = error;
                m_ErrorLine = m_Line;
            }
            return false;
        }

        Json& m_Root;
        const int& m_Line;
        std::vector<Json*> m_Stack;
        Json* m_PendingValue;
        std::string m_Error;
        int m_ErrorLine = 0;
    };
}

bool ParseJsonDocument(const std::string& text, Json& out, int& errorLine, std::string& error)
{
    // Lines count from one. The counter is declared before the builder and iterators that refer to
    // it.
    int line = 1;
    out = Json();
    LinedDocumentBuilder builder(out, line);
    LineCountingIterator first{text.data(), &line};
    LineCountingIterator last{text.data() + text.size(), &line};
    // By default sax_parse also demands that nothing but white space follows the document.
    const bool ok = Json::sax_parse(first, last, &builder) && builder.GetError().empty();
    if (!ok)
    {
        errorLine = builder.GetErrorLine() > 0 ? builder.GetErrorLine() : line;
        error = builder.GetError().empty() ? std::string("not valid JSON") : builder.GetError();
        // The builder writes straight into out, so a failure would otherwise leave half a document
        // there.
        out = Json();
    }
    return ok;
}

// Zero means no line is known: the value is no object, or it was not built by this parser.
int JsonObjectLine(const Json& object)
{
    if (!object.is_object())
        return 0;
    Json::const_iterator found = object.find(kOwnLineKey);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : 0;
}

int JsonKeyLine(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return 0;
    Json::const_iterator lines = object.find(kKeyLinesKey);
    if (lines != object.end() && lines->is_object())
    {
        Json::const_iterator found = lines->find(key);
        if (found != lines->end() && found->is_number_integer())
            return found->get<int>();
    }
    // A key that is absent gets the line of its object, so an error about a missing key still has
    // a place to point to.
    return JsonObjectLine(object);
}

namespace
{
    Json WithoutLines(const Json& value)
    {
        if (value.is_object())
        {
            // Starts as an object and not as null, so one that holds nothing but line marks is
            // written as "{}".
            Json copy = Json::object();
            for (Json::const_iterator item = value.begin(); item != value.end(); ++item)
                if (!IsJsonLineKey(item.key()))
                    copy[item.key()] = WithoutLines(item.value());
            return copy;
        }
        if (value.is_array())
        {
            Json copy = Json::array();
            // Lists carry no marks themselves, but objects inside them do, so each element is
            // copied the same way.
            for (const Json& element : value)
                copy.push_back(WithoutLines(element));
            return copy;
        }
        return value;
    }
}

// Writes compact text without line breaks: {"a": [1, 2]} comes out as {"a":[1,2]}. The document
// itself is left unchanged, and dump throws if a string is not valid UTF-8.
std::string JsonText(const Json& value)
{
    return WithoutLines(value).dump();
}
