#pragma once

#include <set>
#include <string>
#include "Runtime/Serialize/SerializeTypes.h"
#include "Tools/DataBuilder/Project/JsonDocument.h"

class Object;

// What a reference in a text file points to. The value is the JSON the file gives for a field
// whose type is an object reference ("PPtr<Material>"); the answer is the instance ID of the
// target (0 for none).
class ReferenceResolver
{
public:
    virtual ~ReferenceResolver() {}
    // False with a message (such as a dangling reference) that names the value; false with
    // no message when the fault is in the target, which reported it where it is.
    virtual bool ResolveReference(const Json& value, const std::string& referenceType, SInt32& instanceID,
                                  std::string& error) = 0;
};

struct FieldError
{
    int line = 0;
    std::string message;
    // The fault was reported where it is (in a referenced asset's own file) and the message
    // is empty: the field's file adds no line.
    bool reported = false;
};

// Sets an object's serialized fields from a JSON object of a read document, through the
// object's own type tree and transfers, so any class is described the same way: each key is
// a field the type tree names (nested objects for nested fields, lists for arrays, a string
// for a string or a byte array, a list of numbers for a structure of plain numbers such as a
// vector or a colour, an object keyed by name for a map with names as keys, and the resolver's
// references for object references). Fields left out keep the object's current values. Keys
// in ignoredKeys belong to the caller and are passed over.
//
// False, with the line and a message naming the field, for an unknown field, a value of the
// wrong type or out of range, or a reference the resolver refuses (with no message, reported,
// when the resolver answers none: the target reported its own fault); the object is then left
// as it was.
bool SetObjectFields(Object& object, const Json& fields, const std::set<std::string>& ignoredKeys,
                     ReferenceResolver& references, FieldError& error);

// Whether the object's stored data follows its type tree exactly (what SetObjectFields relies
// on); for tests and for the builder's own checks.
bool DoesTypeTreeDescribeObject(Object& object);
