#pragma once

#include <string>
#include <vector>
#include "Runtime/Scripting/IScriptingTypeProvider.h"
#include "Runtime/Scripting/ScriptingManager.h"

struct MonoVTable;

// Owns the script assemblies. Loaded from "mainData" with the other global managers; reading
// it loads the assemblies named in m_AssemblyNames into the runtime's domain:
//   slot 0   the engine's script API assembly, always requested;
//   slot 1   never loaded by the player;
//   slot 2.. the game's assemblies, requested when their file exists.
// The path of slot i is "Managed/" + its name, relative to the engine's current directory.
// Main thread only.
class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
    REGISTER_DERIVED_CLASS(MonoManager, ScriptingManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MonoManager(MemLabelId label);
    ~MonoManager() override;

    enum AssemblyLoadResult
    {
        kEverythingLoaded = 0,
        // The engine assembly loaded, another requested one did not.
        kFailedLoadingScriptAssemblies = 1,
        // Nothing usable: no image at all, or the engine assembly failed.
        kFailedLoadingEngineAssembly = 2
    };
    // Indexed by assembly slot.
    typedef std::vector<bool> AssemblyMask;
    typedef std::vector<std::string> AssemblyNames;

    // Reloads with BuildAssemblyMask.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    AssemblyLoadResult ReloadAssembly(const AssemblyMask& mask);
    AssemblyMask BuildAssemblyMask() const;
    std::string GetAssemblyPath(int slot) const;

    // Also fills the runtime vtable of every mapped class, for the creation of managed
    // wrappers by class ID.
    void RebuildClassIDToScriptingClass() override;

    // The class library's core image first, then every loaded script image in slot order.
    ScriptingClass* FindClass(const char* nameSpace, const char* name) override;
    ScriptingClass* WrapClass(ScriptingClass* runtimeClass) override { return runtimeClass; }
    void ReleaseClass(ScriptingClass*) override {}

    // Fills the core classes and tells the managed stack-trace code the project folder.
    virtual void SetupCoreScriptingClasses();

    // "VireoEngine" in the engine assembly only; reports a missing class unless optional.
    ScriptingClass* FindBuiltinClass(const char* name, bool optional = false);
    // In the slot of that assembly name, else in an assembly of that name the runtime has
    // already loaded (a class-library assembly); null otherwise.
    ScriptingClass* FindClassInAssembly(const char* className, const char* nameSpace, const char* assemblyName);
    int GetAssemblyIndexFromName(const char* name) const;
    // True when the script classes of that assembly cannot be looked up because it is not
    // loaded: the engine assembly is missing, or the name's slot has no image. The missing
    // file is reported once, by name.
    bool IsAssemblyMissing(const char* assemblyName);
    int GetAssemblyIndexFromImage(ScriptingImage* image) const;

    // Null when the slot's assembly is not loaded.
    ScriptingImage* GetAssemblyImage(int slot) const;
    ScriptingImage* GetEngineImage() const { return GetAssemblyImage(0); }
    int GetAssemblyImageCount() const { return int(m_ScriptImages.size()); }

    AssemblyNames& GetAssemblyNames() { return m_AssemblyNames; }

    // A new managed object of the class ID's managed counterpart; null when it has none.
    ScriptingObject* CreateManagedObjectForClassID(int classID) const;

private:
    void LoadAssemblies(const AssemblyMask& mask);
    void ReleaseManagedObjects();
    void ResetClassTablesAfterFailedLoad();

    std::vector<ScriptingImage*> m_ScriptImages;
    AssemblyNames m_AssemblyNames;
    std::vector<MonoVTable*> m_ClassIDToVTable;
    std::vector<bool> m_ReportedMissingSlots;
};

// Run after every reload that loaded the engine assembly (the player installs the behaviour
// calls there, once the message table exists); null removes it.
typedef void ScriptAssembliesLoadedCallback();
void SetScriptAssembliesLoadedCallback(ScriptAssembliesLoadedCallback* callback);

// Null until the manager has been loaded.
MonoManager* GetMonoManagerPtr();

// The player's start reads and checks every assembly of its Managed folder on a thread of its
// own while it waits for the managed runtime and the GL context; the reload then takes the
// bytes and the check's answer from there, as it would have read and checked them itself.
// Once per process; the reload or FinishScriptAssemblyPrefetch waits for the thread.
void PrefetchScriptAssemblies(const std::string& managedFolder);
// Waits for the thread and drops what the reload did not take.
void FinishScriptAssemblyPrefetch();
MonoManager& GetMonoManager();

// The new managed counterpart for a native class ID, through the loaded manager; null when
// there is none.
ScriptingObject* CreateManagedObjectForClassID(int classID);

// A static method of the engine by class and method name (any parameter count): the class is
// searched in "VireoEngine", "VireoEditor" and "VireoEditorInternal"; null when none has it.
ScriptingMethod* FindEngineMethod(const char* className, const char* methodName);
