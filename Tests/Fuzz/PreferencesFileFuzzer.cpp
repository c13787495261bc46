// Feeds arbitrary bytes to the preferences store as its file: loading, setting aside what it
// cannot read, saving and loading again. Nothing the file holds may crash the store, and what
// the store saves must load back with the same value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <dirent.h>
#include <unistd.h>
#include "Platform/UIKit/UserDefaults.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    std::string gFolder;

    // Everything the last input left behind: the store, its copies set aside, temporaries.
    void EmptyFolder()
    {
        DIR* dir = opendir(gFolder.c_str());
        if (dir == nullptr)
            return;
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((gFolder + "/" + name).c_str());
        }
        closedir(dir);
    }
}

// The global operator new stays the C library's, so that the sanitizer tracks every object.
void LinkGlobalNewDelete() {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The store reports damaged files on the console; the fuzzer's own output is stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    // Every save syncs to the disk; in memory that costs nothing, so the run stays fast.
    char shared[] = "/dev/shm/vireo-prefs-fuzz-XXXXXX";
    const char* base = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : P_tmpdir;
    std::string temporary = std::string(base) + "/vireo-prefs-fuzz-XXXXXX";
    const char* made = mkdtemp(shared);
    if (made == nullptr)
        made = mkdtemp(&temporary[0]);
    if (made == nullptr)
        return 1;
    gFolder = made;
    std::atexit([] {
        EmptyFolder();
        rmdir(gFolder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    EmptyFolder();
    const std::string path = gFolder + "/PlayerPrefs";
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        const bool written = std::fwrite(data, 1, size, file) == size;
        if (std::fclose(file) != 0 || !written)
            return 0;
    }
    else
        return 0;
    {
        UserDefaults store(path);
        UserDefaultsValue value;
        store.GetValue(std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16), value);
        // The first bytes as a key and the whole input as a string: any bytes round-trip.
        const std::string key(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
        const std::string text(reinterpret_cast<const char*>(data), size);
        store.SetString(key, text);
        store.SetFloat(key + "f", size > 0 ? float(data[0]) / 3.0f : 0.5f);
        if (!store.Synchronize())
            std::abort();

        UserDefaults reopened(path);
        UserDefaultsValue stored;
        if (!reopened.GetValue(key, stored) || stored.kind != UserDefaultsValue::kString || stored.text != text)
            std::abort();
        if (!reopened.GetValue(key + "f", stored) || stored.FloatValue() != (size > 0 ? float(data[0]) / 3.0f : 0.5f))
            std::abort();
    }
    return 0;
}
