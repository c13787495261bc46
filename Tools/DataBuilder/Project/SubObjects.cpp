/*
 * Turns a sub-object name such as "texture" into the object a font or material refers to.
 * FindSubObject asks SubObjectsOf for a table of name and pointer pairs chosen by the owner's
 * class, then searches it, so a new name or asset class needs an entry in that table alone.
 */
#include "Tools/DataBuilder/Project/SubObjects.h"

#include <utility>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    typedef std::vector<std::pair<const char*, Object*> > NamedObjects;

    NamedObjects SubObjectsOf(Object& owner)
    {
        if (owner.IsDerivedFrom(ClassID_Font))
        {
            Font& font = static_cast<Font&>(owner);
            return {{"material", Object::FindLoadedObject(font.GetDefaultMaterial().GetInstanceID())},
                    {"texture", Object::FindLoadedObject(font.GetTextureObject().GetInstanceID())}};
        }
        if (owner.IsDerivedFrom(ClassID_Material))
        {
            Vireo::Material& material = static_cast<Vireo::Material&>(owner);
            return {{"shader", material.GetShader()}, {"texture", material.GetTexture(FastPropertyName("_MainTex"))}};
        }
        return {};
    }
}

Object* FindSubObject(Object& owner, const std::string& name, std::string& error)
{
    const NamedObjects known = SubObjectsOf(owner);
    std::string names;
    for (const auto& entry : known)
    {
        if (name == entry.first)
        {
            // A known name with a null pointer still ends the search: null goes back with its own
            // message. On success error keeps its old text.
            if (entry.second == nullptr)
                error = std::string("the ") + owner.GetClassName() + " has no " + entry.first;
            return entry.second;
        }
        // Collected for the message below: a font asked for "mesh" gives (it has "material",
        // "texture").
        names += (names.empty() ? "\"" : ", \"") + std::string(entry.first) + "\"";
    }
    error = known.empty() ? std::string("a ") + owner.GetClassName() + " has no sub-objects"
                          : std::string("a ") + owner.GetClassName() + " has no sub-object \"" + name + "\" (it has " + names + ")";
    return nullptr;
}
