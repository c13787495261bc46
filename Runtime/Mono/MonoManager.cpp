/*
 * Loads the script assemblies into the managed runtime and rebuilds what the engine derives from
 * them: class maps, vtables, core classes and method tables. Deserializing the manager fills the
 * assembly names; AwakeAfterLoad then turns them into a mask of wanted slots and runs
 * ReloadAssembly, which clears old state, loads images and refills the tables in a fixed order. An
 * optional worker thread may have read and checked the files beforehand, and the loader takes its
 * results by absolute path. A global pointer to the manager's vtable list lets wrappers be created
 * by class ID without finding the manager.
 */
#include "Runtime/Mono/MonoManager.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <mutex>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/AssemblyImageCheck.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/StartupTimes.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    ScriptAssembliesLoadedCallback* gAssembliesLoaded = nullptr;
}

void SetScriptAssembliesLoadedCallback(ScriptAssembliesLoadedCallback* callback)
{
    // A plain store: a callback set after a reload has finished is not run for that reload.
    gAssembliesLoaded = callback;
}

IMPLEMENT_CLASS(MonoManager)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

namespace
{
    // The vtables of the loaded manager, for creating managed wrappers by class ID.
    const std::vector<MonoVTable*>* gClassIDToVTable = nullptr;

    // Monotonic time, so a change of the system clock during a reload can't distort the reported
    // duration.
    double MonotonicSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    // A missing or unreadable assembly is reported once, by the reload, not here.
    bool ReadWholeFile(const std::string& path, std::string& data)
    {
        // In one read of the file's size, then on to its end through a small buffer (should it
        // have grown): a buffer grown past the file would copy the whole assembly once more.
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // False here leaves data as the caller passed it; a read error further down returns false
        // with the bytes read so far. Use data on true alone.
        if (file < 0)
            return false;
        struct stat info;
        data.clear();
        if (fstat(file, &info) == 0 && info.st_size > 0)
            data.resize(size_t(info.st_size));
        // A 10000-byte file is normally filled by the first read, and a second read into the small
        // buffer returns 0 and ends the loop. Had it grown by 100 bytes, that second read would
        // append them. If fstat fails or reports size 0, data starts empty and everything arrives
        // in pieces of up to 4096 bytes.
        size_t filled = 0;
        bool failed = false;
        for (char more[4096];;)
        {
            const ssize_t got = filled < data.size() ? read(file, &data[filled], data.size() - filled) : read(file, more, sizeof more);
            // A signal interrupted the read before any data arrived; nothing was lost, so it is
            // tried again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                failed = got < 0;
                break;
            }
            if (filled == data.size())
                data.append(more, size_t(got));
            filled += size_t(got);
        }
        close(file);
        // Trims the unfilled tail when the file turned out shorter than fstat said.
        data.resize(filled);
        return !failed;
    }

    // An assembly file as the prefetch found it: its bytes, and the check's answer.
    struct PrefetchedAssembly
    {
        // Absolute, made by PathToAbsolutePath like the path the loader asks for; the two are
        // compared as strings.
        std::string path;
        std::string data;
        // The whole file was read. False also marks an entry that was already taken.
        bool read = false;
        // Implies read: the check runs on complete files.
        bool sound = false;
        // Filled by the check and quoted in the loader's error message when the file is refused.
        std::string damage;
    };

    struct AssemblyPrefetch
    {
        Thread thread;
        std::vector<PrefetchedAssembly> files;
        // Set once WaitForExit has returned, so that later takes and the final cleanup don't wait
        // on the thread a second time.
        bool joined = false;
    };

    // Guards the two variables below and the joined flag. It is held while waiting for the worker,
    // so the worker must not take it.
    std::mutex gPrefetchLock;
    AssemblyPrefetch* gPrefetch = nullptr;
    // Stays true after the prefetch is dropped, which keeps a later call from starting a second
    // one.
    bool gPrefetchStarted = false;

    // Runs on the worker without the lock. It has the file list to itself because the list is
    // complete before the thread starts and is read by others after the join.
    void* PrefetchAssemblies(void* userData)
    {
        for (PrefetchedAssembly& file : static_cast<AssemblyPrefetch*>(userData)->files)
        {
            file.read = ReadWholeFile(file.path, file.data);
            file.sound = file.read && CheckAssemblyImage(file.data, file.damage);
        }
        return nullptr;
    }

    // The prefetched file at that path, once the thread is done; false when there is none.
    bool TakePrefetchedAssembly(const std::string& path, PrefetchedAssembly& taken)
    {
        std::lock_guard<std::mutex> hold(gPrefetchLock);
        if (gPrefetch == nullptr)
            return false;
        if (!gPrefetch->joined)
        {
            gPrefetch->thread.WaitForExit();
            gPrefetch->joined = true;
        }
        for (PrefetchedAssembly& file : gPrefetch->files)
        {
            // An entry that couldn't be read counts as absent, so the loader tries the file
            // itself.
            if (file.path != path || !file.read)
                continue;
            // Moves the bytes out instead of copying the assembly. Resetting the entry clears its
            // path and read flag, so a second request for the same file falls back to the disk.
            taken = std::move(file);
            file = PrefetchedAssembly();
            return true;
        }
        return false;
    }
}

// The type provider handed to the base is this object's second base class, which is constructed
// after ScriptingManager. The base constructor may keep the reference but must not call through
// it.
MonoManager::MonoManager(MemLabelId label)
    : ScriptingManager(label, *this, new ScriptingMethodFactory_Mono())
{
}

MonoManager::~MonoManager()
{
    // Another manager may have installed its own table since.
    if (gClassIDToVTable == &m_ClassIDToVTable)
        gClassIDToVTable = nullptr;
}

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    // Base data first, then the script list, then the names. This order is the layout of the
    // stored data for a transfer that goes by position, so reading and writing share it.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Scripts);
    TRANSFER(m_AssemblyNames);
}

void MonoManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Must follow the transfer: the mask is sized and filled from m_AssemblyNames.
    ReloadAssembly(BuildAssemblyMask());
}

namespace
{
    void ReportAssemblyNameRefused(const std::string& name)
    {
        ErrorString(FormatString("The script assembly name '%s' does not name a file of the Managed folder; it is not loaded.",
                                 SanitizedPathForMessage(name).c_str()));
    }
}

MonoManager::AssemblyMask MonoManager::BuildAssemblyMask() const
{
    // With four names where the file of slot 2 exists and that of slot 3 doesn't, the mask is
    // true, false, true, false. Slot 0 is requested without looking for its file, so its absence
    // shows up as a load failure, while an absent game assembly is simply not requested. No names
    // give an empty mask, which ReloadAssembly answers with kFailedLoadingEngineAssembly.
    AssemblyMask mask(m_AssemblyNames.size(), false);
    // The file query resolves the relative path against the current folder itself (resolving
    // it here too doubled a relative current folder).
    for (size_t slot = 0; slot < mask.size(); ++slot)
    {
        if (slot == 0)
            mask[slot] = true;
        else if (slot >= 2)
        {
            // Names come from "mainData": one that could leave the Managed folder is refused.
            if (!IsPathInsideFolder(m_AssemblyNames[slot]))
                ReportAssemblyNameRefused(m_AssemblyNames[slot]);
            else
                mask[slot] = IsFileCreated(GetAssemblyPath(int(slot)));
        }
    }
    return mask;
}

std::string MonoManager::GetAssemblyPath(int slot) const
{
    // A slot out of range gives the bare folder. IsAssemblyMissing can reach this with slot 0 when
    // there are no names.
    if (slot < 0 || size_t(slot) >= m_AssemblyNames.size())
        return "Managed/";
    return "Managed/" + m_AssemblyNames[size_t(slot)];
}

void MonoManager::ReleaseManagedObjects()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID_Object, &objects, false);
    for (Object* object : objects)
    {
        ScriptingObject* managed = object->GetManagedObject();
        if (managed == nullptr)
            continue;
        // A script component's instance is gone for good: it must not pass for the object.
        if (object->IsDerivedFrom(ClassID_MonoBehaviour))
            ScriptingObjectSetInstanceID(managed, 0);
        // The wrapper's class belongs to the managed side being replaced, so the native object
        // must let go of it. The ID above has to be cleared first, while the wrapper is still at
        // hand.
        object->SetManagedObject(nullptr);
    }
}

// Leaves no class, vtable or core class from a partial load. The global pointer is dropped as
// well, so CreateManagedObjectForClassID answers null from here on.
void MonoManager::ResetClassTablesAfterFailedLoad()
{
    ClearClassIDMaps();
    if (gClassIDToVTable == &m_ClassIDToVTable)
        gClassIDToVTable = nullptr;
    m_ClassIDToVTable.clear();
    ClearCoreScriptingClasses(m_CoreScriptingClasses);
}

// The order matters: loading threads are quiet before wrappers are released, the caches are
// emptied before new images arrive, and the class maps are rebuilt before the core classes and the
// callback that build on them.
MonoManager::AssemblyLoadResult MonoManager::ReloadAssembly(const AssemblyMask& mask)
{
    PrintConsole("Begin MonoManager ReloadAssembly\n");
    StartupPhaseScope timed(kStartupAssemblies);
    // Nothing may be integrated from the loading thread while the managed side is replaced.
    GetPreloadManager().WaitForAllOperations();
    StopPreloadManager();
    const double start = MonotonicSeconds();

    for (ScriptingImage* image : m_ScriptImages)
    {
        if (image != nullptr)
        {
            ErrorString("Reload Assembly may not be called multiple times in the player");
            break;
        }
    }

    ReleaseManagedObjects();
    ClearCoreScriptingClasses(m_CoreScriptingClasses);
    // Both tables hold lookups into the previous images and would otherwise answer with stale
    // classes and methods.
    GetMethodTable().Clear();
    GetClassTable().Clear();
    InstallPlatformAssemblyCallback();

    LoadAssemblies(mask);

    bool failed = false;
    for (size_t slot = 0; slot < mask.size(); ++slot)
    {
        // A mask passed in may be longer than the name list; a requested slot beyond the images
        // counts as failed.
        if (mask[slot] && (slot >= m_ScriptImages.size() || m_ScriptImages[slot] == nullptr))
        {
            ErrorString("Loading script assembly \"" + GetAssemblyPath(int(slot)) + "\" failed!");
            failed = true;
        }
    }

    bool anyImage = false;
    for (ScriptingImage* image : m_ScriptImages)
        anyImage = anyImage || image != nullptr;
    // The first test also covers an empty list, where slot 0 must not be indexed. Without the
    // engine assembly the other images are forgotten too, so class lookups can't find half a set.
    if (!anyImage || m_ScriptImages[0] == nullptr)
    {
        m_ScriptImages.assign(m_ScriptImages.size(), nullptr);
        ResetClassTablesAfterFailedLoad();
        return kFailedLoadingEngineAssembly;
    }

    RebuildClassIDToScriptingClass();
    SetupCoreScriptingClasses();
    // Scripts are expected to load after the assemblies. Finding some already alive is reported
    // but doesn't stop the reload.
    if (Object::FindAllDerivedObjects(ClassID_MonoBehaviour, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (Object::FindAllDerivedObjects(ClassID_MonoScript, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");
    PrintConsole("- Completed reload, in %6.3f seconds\n", MonotonicSeconds() - start);
    // Reached as well when a game assembly failed, since the engine assembly alone decides the
    // early return above.
    if (gAssembliesLoaded != nullptr)
        gAssembliesLoaded();
    return failed ? kFailedLoadingScriptAssemblies : kEverythingLoaded;
}

void MonoManager::LoadAssemblies(const AssemblyMask& mask)
{
    m_ScriptImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t slot = 0; slot < m_ScriptImages.size(); ++slot)
    {
        // The resize keeps existing entries, so an image from an earlier load has to be cleared
        // here, including for slots that are now skipped.
        m_ScriptImages[slot] = nullptr;
        if (slot >= mask.size() || !mask[slot])
            continue;
        // BuildAssemblyMask doesn't check the name of slot 0, and a caller may pass a mask of its
        // own, so the name is checked again before a path is built from it.
        if (!IsPathInsideFolder(m_AssemblyNames[slot]))
        {
            ReportAssemblyNameRefused(m_AssemblyNames[slot]);
            continue;
        }
        const std::string relativePath = GetAssemblyPath(int(slot));
        const std::string absolutePath = PathToAbsolutePath(relativePath);
        PrefetchedAssembly file;
        if (!TakePrefetchedAssembly(absolutePath, file))
        {
            file.read = ReadWholeFile(absolutePath, file.data);
            file.sound = file.read && CheckAssemblyImage(file.data, file.damage);
        }
        // Silent here: the slot stays null, and ReloadAssembly reports it because the mask asked
        // for it.
        if (!file.read)
            continue;
        std::string& data = file.data;
        const std::string& damage = file.damage;
        if (!file.sound)
        {
            ErrorString(FormatString("The script assembly '%s' is damaged (%s); it is not loaded.", relativePath.c_str(), damage.c_str()));
            continue;
        }

        MonoImageOpenStatus status = MONO_IMAGE_OK;
        // The runtime copies the bytes; the absolute path names the image, which is where the
        // runtime finds the assembly's debug information.
        MonoImage* image = mono_image_open_from_data_with_name(&data[0], uint32_t(data.size()), 1, &status, 0,
                                                                absolutePath.c_str());
        if (status != MONO_IMAGE_OK || image == nullptr)
        {
            PrintConsole("Failed loading assembly %s\n", relativePath.c_str());
            continue;
        }
        PrintConsole("Loading %s into Vireo Child Domain\n", absolutePath.c_str());
        MonoAssembly* assembly = mono_assembly_load_from_full(image, absolutePath.c_str(), &status, 0);
        if (assembly == nullptr)
        {
            PrintConsole("Failed loading assembly '%s'\n", relativePath.c_str());
            // Gives back the reference taken by opening the image; no assembly took it over.
            mono_image_close(image);
            continue;
        }
        MonoImage* loaded = mono_assembly_get_image(assembly);
        // An assembly of that name was loaded before; the runtime answered it instead.
        if (loaded != image)
            mono_image_close(image);
        m_ScriptImages[slot] = ToScripting(loaded);
    }
    // Without the engine assembly there is no handler to install, and its failure is
    // reported by the reload.
    if (!m_ScriptImages.empty() && m_ScriptImages[0] != nullptr)
        CallStaticMethodByName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    // Sized to the whole class ID table so that an ID indexes it directly; IDs without a managed
    // class keep null. The base call above must come first because it fills the map read here.
    m_ClassIDToVTable.assign(size_t(GetClassIDTableSize()), nullptr);
    for (int classID = 0; classID < GetClassIDTableSize(); ++classID)
    {
        // A vtable belongs to one domain, so these are valid for the domain current during the
        // reload.
        if (ScriptingClass* klass = GetClassForClassID(classID))
            m_ClassIDToVTable[size_t(classID)] = mono_class_vtable(mono_domain_get(), ToMono(klass));
    }
    // Published after the list is complete. It points at the member vector itself, so a later
    // rebuild needs no new pointer, but the destructor has to withdraw it.
    gClassIDToVTable = &m_ClassIDToVTable;
}

void MonoManager::SetupCoreScriptingClasses()
{
    FillCoreScriptingClasses(m_CoreScriptingClasses, GetClassTable(), GetMethodTable(), *this);
    CheckManagedObjectLayout(m_CoreScriptingClasses.engineObject);
    CheckValueTypeLayouts(m_CoreScriptingClasses);

    ScriptingMethod* setProjectFolder = m_CoreScriptingClasses.setProjectFolder;
    if (setProjectFolder == nullptr)
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return;
    }
    std::string folder = GetBaseFolder();
    // "/game" becomes "/game/"; an empty folder stays empty, because a lone slash would name the
    // root.
    if (!folder.empty())
        folder += "/";
    // An argument of reference type is passed as the object pointer itself, not as a pointer to a
    // variable holding it.
    void* args[1] = {ToMono(CreateScriptingString(folder))};
    MonoObject* thrown = nullptr;
    mono_runtime_invoke(ToMono(setProjectFolder->monoMethod), nullptr, args, &thrown);
    // The invoke catches a managed exception into thrown. It is logged and setup counts as done,
    // so a failure here doesn't fail the reload.
    if (thrown != nullptr)
        LogManagedException(reinterpret_cast<ScriptingException*>(thrown), 0, "");
}

ScriptingClass* MonoManager::FindClass(const char* nameSpace, const char* name)
{
    // The first match wins: a script class with the namespace and name of a core library class is
    // hidden by the latter.
    if (MonoClass* klass = mono_class_from_name(mono_get_corlib(), nameSpace, name))
        return ToScripting(klass);
    for (ScriptingImage* image : m_ScriptImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(ToMono(image), nameSpace, name))
            return ToScripting(klass);
    }
    return nullptr;
}

ScriptingClass* MonoManager::FindBuiltinClass(const char* name, bool optional)
{
    ScriptingImage* image = GetEngineImage();
    // A missing engine image gives the same null and the same message as a missing class.
    MonoClass* klass = image != nullptr ? mono_class_from_name(ToMono(image), "VireoEngine", name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name));
    return ToScripting(klass);
}

ScriptingClass* MonoManager::FindClassInAssembly(const char* className, const char* nameSpace, const char* assemblyName)
{
    const int slot = GetAssemblyIndexFromName(assemblyName);
    if (slot != -1)
    {
        ScriptingImage* image = GetAssemblyImage(slot);
        // A name that has a slot is settled here. When its image is missing the answer is null,
        // without asking the runtime for an assembly of that name.
        return image != nullptr ? ToScripting(mono_class_from_name(ToMono(image), nameSpace, className)) : nullptr;
    }
    std::string name = assemblyName != nullptr ? assemblyName : "";
    // The runtime knows assemblies by name without extension: "System.dll" has 10 characters and
    // is cut to the 6 of "System". A bare ".dll" is left alone, as nothing would remain.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.resize(name.size() - 4);
    MonoAssemblyName* assembly = mono_assembly_name_new(name.c_str());
    if (assembly == nullptr)
        return nullptr;
    // Looks among assemblies already loaded and doesn't load one.
    MonoAssembly* loaded = mono_assembly_loaded(assembly);
    // Frees the strings inside the name; the structure itself is released by the mono_free that
    // follows.
    mono_assembly_name_free(assembly);
    mono_free(assembly);
    if (loaded == nullptr)
        return nullptr;
    return ToScripting(mono_class_from_name(mono_assembly_get_image(loaded), nameSpace, className));
}

int MonoManager::GetAssemblyIndexFromName(const char* name) const
{
    for (size_t slot = 0; name != nullptr && slot < m_AssemblyNames.size(); ++slot)
    {
        // An exact, case-sensitive comparison, extension included. Duplicate names resolve to the
        // lowest slot.
        if (m_AssemblyNames[slot] == name)
            return int(slot);
    }
    return -1;
}

bool MonoManager::IsAssemblyMissing(const char* assemblyName)
{
    const int slot = GetAssemblyIndexFromName(assemblyName);
    const bool engineMissing = GetEngineImage() == nullptr;
    // With the engine loaded, a name without a slot is not called missing, since
    // FindClassInAssembly may still find it among the runtime's assemblies.
    if (!engineMissing && (slot == -1 || GetAssemblyImage(slot) != nullptr))
        return false;
    // Can't be negative: past the return above, either the engine is missing and 0 is used, or
    // slot is a real one. Slot 3 with an empty flag list grows it to 4 entries.
    const int reportedSlot = engineMissing ? 0 : slot;
    if (size_t(reportedSlot) >= m_ReportedMissingSlots.size())
        m_ReportedMissingSlots.resize(size_t(reportedSlot) + 1, false);
    if (!m_ReportedMissingSlots[size_t(reportedSlot)])
    {
        // The flags are not reset by a reload, so each slot is reported at most once in the
        // manager's lifetime.
        m_ReportedMissingSlots[size_t(reportedSlot)] = true;
        ErrorString(FormatString("The script assembly \"%s\" is not loaded: the scripts of %s cannot be initialized.",
                                 GetAssemblyPath(reportedSlot).c_str(), engineMissing ? "every assembly" : "it"));
    }
    return true;
}

int MonoManager::GetAssemblyIndexFromImage(ScriptingImage* image) const
{
    // Null is refused up front; it would otherwise match the first slot whose assembly isn't
    // loaded.
    for (size_t slot = 0; image != nullptr && slot < m_ScriptImages.size(); ++slot)
    {
        if (m_ScriptImages[slot] == image)
            return int(slot);
    }
    return -1;
}

ScriptingImage* MonoManager::GetAssemblyImage(int slot) const
{
    if (slot < 0 || size_t(slot) >= m_ScriptImages.size())
        return nullptr;
    return m_ScriptImages[size_t(slot)];
}

ScriptingObject* MonoManager::CreateManagedObjectForClassID(int classID) const
{
    if (classID < 0 || size_t(classID) >= m_ClassIDToVTable.size() || m_ClassIDToVTable[size_t(classID)] == nullptr)
        return nullptr;
    // Allocates the object without running a managed constructor.
    return ToScripting(mono_object_new_specific(m_ClassIDToVTable[size_t(classID)]));
}

MonoManager* GetMonoManagerPtr()
{
    // Null both when the table has no manager and when the entry is of another type.
    return dynamic_cast<MonoManager*>(GetManagerPtrFromTable(ManagerContext::kMonoManager));
}

MonoManager& GetMonoManager()
{
    // Requires a loaded manager; code that may run earlier should test GetMonoManagerPtr instead.
    return *GetMonoManagerPtr();
}

ScriptingObject* CreateManagedObjectForClassID(int classID)
{
    // The same lookup as the member function, but through the published list, so it gives null
    // before the first successful load and after a failed one.
    const std::vector<MonoVTable*>* vtables = gClassIDToVTable;
    if (vtables == nullptr || classID < 0 || size_t(classID) >= vtables->size() || (*vtables)[size_t(classID)] == nullptr)
        return nullptr;
    return ToScripting(mono_object_new_specific((*vtables)[size_t(classID)]));
}

ScriptingMethod* FindEngineMethod(const char* className, const char* methodName)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    static const char* const kNamespaces[] = {"VireoEngine", "VireoEditor", "VireoEditorInternal"};
    for (const char* nameSpace : kNamespaces)
    {
        // The first namespace that has the class decides. If the method isn't found in that class,
        // the remaining namespaces are not tried.
        if (ScriptingClass* klass = manager->GetClassTable().FindClass(nameSpace, className))
            return manager->GetMethodTable().GetMethod(klass, methodName, kScriptingMethodAny);
    }
    return nullptr;
}

void PrefetchScriptAssemblies(const std::string& managedFolder)
{
    std::lock_guard<std::mutex> hold(gPrefetchLock);
    if (gPrefetchStarted)
        return;
    gPrefetchStarted = true;
    AssemblyPrefetch* prefetch = new AssemblyPrefetch();
    std::error_code error;
    // The error-code forms keep a missing or unreadable folder from throwing; the list then stays
    // empty or partial, and the loader reads the rest itself.
    for (std::filesystem::directory_iterator i(managedFolder, error), end; !error && i != end; i.increment(error))
    {
        const std::filesystem::path& path = i->path();
        std::error_code kind;
        if (path.extension() == ".dll" && i->is_regular_file(kind))
        {
            prefetch->files.emplace_back();
            prefetch->files.back().path = PathToAbsolutePath(path.string());
        }
    }
    prefetch->thread.SetName("VireoAssemblies");
    // The list must be complete by now: the worker walks it without a lock, and growing it would
    // move the entries.
    prefetch->thread.Run(&PrefetchAssemblies, prefetch);
    gPrefetch = prefetch;
}

void FinishScriptAssemblyPrefetch()
{
    std::lock_guard<std::mutex> hold(gPrefetchLock);
    if (gPrefetch == nullptr)
        return;
    // The worker writes into the structure, so it must have ended before the delete. Files
    // requested afterwards are read from disk.
    if (!gPrefetch->joined)
        gPrefetch->thread.WaitForExit();
    delete gPrefetch;
    gPrefetch = nullptr;
}
