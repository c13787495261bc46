#pragma once

#include <string>
#include <vector>
#include "Runtime/Serialize/SerializeTypes.h"

class DataFolderBuilder;
class MonoBehaviour;
class MonoManager;
class MonoScript;
class Object;
class SerializedFileWriter;
namespace Vireo { class GameObject; }

// Writes script data with the player's own classes: the builder starts the managed runtime
// over the assemblies it stores, so script components are written by the same field walk
// that reads them in the player, from managed instances that hold the script's defaults plus
// the values set here.
//
// Order: RegisterScriptingClasses before the builder engine starts; then Start, then scripts
// and components. One builder per process (the runtime starts once).
class ScriptDataBuilder
{
public:
    explicit ScriptDataBuilder(DataFolderBuilder& builder) : m_Builder(builder), m_Manager(nullptr) {}

    // Starts the runtime over dataFolder's "Managed" folder, stores the MonoManager with the
    // assembly names in "mainData" and loads them (slot 0 the engine assembly, slot 1 never
    // loaded, slots 2.. the game's). False, reported, when the runtime or the engine assembly
    // cannot be loaded.
    bool Start(const std::string& dataFolder, const std::vector<std::string>& assemblyNames);
    // The data folder as an absolute path once Start ran. Start makes it the engine's base
    // folder, against which relative paths resolve from then on: write the folder here.
    const std::string& GetDataFolder() const { return m_DataFolder; }

    // A script asset naming the class (at the local ID, 0: the file's next); null, reported,
    // when no loaded assembly has the class.
    MonoScript* AddScript(SerializedFileWriter& file, const std::string& className, const std::string& nameSpace,
                          const std::string& assemblyName, int executionOrder = 0, SInt32 localID = 0);
    // The classes of a loaded assembly a script component can run (MonoBehaviour subclasses that
    // are neither abstract, generic nor nested) as "Namespace.Name" ("Name" without a
    // namespace), sorted; empty for an assembly not loaded.
    std::vector<std::string> ListBehaviourClasses(const std::string& assemblyName);
    // The same for the ScriptableObject subclasses, which ScriptableObject.CreateInstance makes.
    std::vector<std::string> ListScriptableObjectClasses(const std::string& assemblyName);
    // A script component of the game object with a managed instance of the script's class.
    MonoBehaviour* AddScriptComponent(SerializedFileWriter& file, Vireo::GameObject& go, MonoScript& script,
                                      bool enabled = true);

    // Sets a field of the component's instance. The path names fields joined by "." (nested
    // serializable classes; a null one is constructed). The text is read by the field's type:
    // int, float, bool ("true"/"false"), byte, string, Vector3 ("x,y,z"). False, reported,
    // for an unknown field, a type outside these or a text that does not parse.
    bool SetField(MonoBehaviour& behaviour, const std::string& path, const std::string& value);
    // A field of an engine-object type set to the target's managed object (null clears it).
    bool SetReferenceField(MonoBehaviour& behaviour, const std::string& path, Object* target);

private:
    DataFolderBuilder& m_Builder;
    MonoManager* m_Manager;
    std::string m_DataFolder;
};
