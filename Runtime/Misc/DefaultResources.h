#pragma once

#include <string>
#include <vector>
#include "Runtime/Serialize/SerializeTypes.h"

class Object;

// The engine's built-in assets (shaders, the default font, primitive meshes, the default GUI
// skin, a few scripts), found by name and class in the default-resources file. Instance IDs
// are reserved when the table is filled; the objects load when first asked for.
class DefaultResources
{
public:
    struct Resource
    {
        // Not owned: the names are literals.
        const char* name;
        int classID;
        SInt32 localID;
        int instanceID;
    };

    DefaultResources();

    // Once, when the graphics side starts: every built-in entry, sorted by name, then class.
    void Fill();
    void AddResource(SInt32 localID, const char* name, const char* className);

    // Null, silently, for a name and class that are not in the table; null with an error when
    // the entry's object cannot be loaded or is not of the asked class.
    Object* GetResource(int classID, const char* name);
    template<class T> T* GetResource(const char* name) { return static_cast<T*>(GetResource(T::GetClassIDStatic(), name)); }

    const std::string& GetFilePath() const { return m_FilePath; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }

private:
    std::vector<Resource> m_Resources;
    std::string m_FilePath;
    bool m_AllNames;
};

// Exists between the runtime initialisers and clean-ups.
DefaultResources& GetDefaultResources();
// Null before the runtime's initialisation and after its clean-up.
DefaultResources* GetDefaultResourcesPtr();
