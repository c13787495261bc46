/*
 * Turns a project folder of JSON documents, scripts and assets into a data folder for the player.
 * Prepare resolves the folders, reads the project file, compares a stamp of all inputs with the
 * last build's and, if they differ, fills a ".building" folder with the compiled assemblies. Build
 * then creates the engine objects, applies settings, imports shaders, resources and levels, writes
 * the files and swaps the folders. Assets are imported on first reference through ImportAsset,
 * whose map of finished paths is shared by all documents; a nested Document creates objects before
 * it sets fields, so references may point forward. Errors are collected as "file:line: message"
 * texts.
 */
#include "Tools/DataBuilder/Project/ProjectBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <libopenmpt/libopenmpt.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/ImageCodecs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Project/BitmapFontBuilder.h"
#include "Tools/DataBuilder/Project/JsonDocument.h"
#include "Tools/DataBuilder/Project/GeneratedBytes.h"
#include "Tools/DataBuilder/Project/ObjectFields.h"
#include "Tools/DataBuilder/Project/SubObjects.h"
#include "Tools/DataBuilder/Scripting/BuiltinGUISkin.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace fs = std::filesystem;

namespace
{
    const char* const kProjectFileName = "project.json";
    const char* const kGameAssembly = "VireoGame.dll";
    const char* const kEngineAssembly = "VireoEngine.dll";
    const char* const kResourcesFileName = "resources.assets";
    // Written inside the data folder; its first line is the project stamp and, with scripts, its
    // second line records the compiled assembly.
    const char* const kStampFileName = "project.stamp";
    // The file name ResolveBuiltin compares with, so that only objects stored there count as
    // built-in.
    const char* const kDefaultResourceFile = "vireo default resources";

    // No file of a project is larger: a larger one (a sparse file, say) is not read whole.
    const off_t kMaxProjectFileSize = off_t(1) << 30;

    // Opens a regular file only: a pipe, device or socket put where a file was expected is not
    // opened for reading (it could block or never end), and with noFollow neither is a link.
    // Answers the descriptor and the file's size; -1 otherwise.
    int OpenRegularFile(const std::string& path, bool noFollow, off_t& size)
    {
        // O_NONBLOCK lets the open of a pipe without a writer return at once, so that the check
        // below can refuse it. O_CLOEXEC keeps the descriptor out of the compiler process started
        // later.
        const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0));
        if (file < 0)
            return -1;
        struct stat info;
        // The kind is asked of the open descriptor, not of the path, so the answer is about the
        // very file that will be read.
        if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
        {
            close(file);
            return -1;
        }
        size = info.st_size;
        return file;
    }

    // The whole of a regular file of at most kMaxProjectFileSize bytes (see OpenRegularFile).
    bool ReadTextFile(const std::string& path, std::string& out, bool noFollow = false)
    {
        out.clear();
        off_t size = 0;
        const int file = OpenRegularFile(path, noFollow, size);
        if (file < 0)
            return false;
        bool ok = size <= kMaxProjectFileSize;
        if (ok)
        {
            // The size taken at opening decides how much is read. An empty file succeeds with an
            // empty text; a file that became shorter makes read return 0 before the end, which
            // counts as a failure.
            out.resize(size_t(size));
            size_t done = 0;
            while (ok && done < out.size())
            {
                const ssize_t got = read(file, &out[done], out.size() - done);
                if (got < 0 && errno == EINTR)
                    continue;
                ok = got > 0;
                done += got > 0 ? size_t(got) : 0;
            }
        }
        close(file);
        // Callers such as the stamp functions ignore the result, so a failed read must not leave
        // half a file in out.
        if (!ok)
            out.clear();
        return ok;
    }

    bool IsDerivedFromClass(int classID, int baseClassID)
    {
        // The class itself counts as derived from itself. The walk ends when the super class ID is
        // no longer positive.
        for (int id = classID; id > 0; id = Object::GetSuperClassID(id))
            if (id == baseClassID)
                return true;
        return false;
    }

    std::string Extension(const std::string& path)
    {
        const size_t slash = path.find_last_of('/');
        const size_t dot = path.find_last_of('.');
        // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension, while
        // "Art/Icon.PNG" gives "png". The lower case lets callers compare with plain names.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return std::string();
        std::string extension = path.substr(dot + 1);
        for (char& c : extension)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return extension;
    }

    std::string WithoutExtension(const std::string& path)
    {
        const size_t slash = path.find_last_of('/');
        const size_t dot = path.find_last_of('.');
        // Uses the same rule as Extension, so "v1.2/readme" comes back whole and "ui/icon.png"
        // becomes "ui/icon".
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return path;
        return path.substr(0, dot);
    }

    std::string BaseName(const std::string& path)
    {
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // FNV-1a, 64 bits: the same bytes give the same stamp in every run.
    struct Stamp
    {
        UInt64 value = 1469598103934665603ULL;
        void Add(const void* data, size_t size)
        {
            const UInt8* bytes = static_cast<const UInt8*>(data);
            for (size_t i = 0; i < size; ++i)
            {
                value ^= bytes[i];
                value *= 1099511628211ULL;
            }
        }
        void Add(const std::string& text)
        {
            // The length goes in before the bytes, so that "ab" followed by "c" does not give the
            // same stamp as "a" followed by "bc".
            const UInt64 size = text.size();
            Add(&size, sizeof(size));
            Add(text.data(), text.size());
        }
    };

    // The value as an int when it is a whole number from low to high; a larger integer is not
    // taken for the int it would wrap to.
    bool WholeNumberIn(const Json& value, int low, int high, int& out)
    {
        // Large unsigned values are compared with high before the conversion to a signed number. A
        // number written as 16.0 is refused too, since it is not an integer in JSON terms. out
        // changes only on success.
        if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<UInt64>() > UInt64(high)))
            return false;
        const SInt64 number = value.is_number_unsigned() ? SInt64(value.get<UInt64>()) : value.get<SInt64>();
        if (number < low || number > high)
            return false;
        out = int(number);
        return true;
    }

    // Sound bytes in memory for libsndfile's virtual reader.
    struct MemoryFile
    {
        // Points to the caller's bytes, which have to stay until the sound is closed.
        const std::string* bytes;
        sf_count_t position;
    };
    sf_count_t MemoryLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes->size()); }
    sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(user);
        // The target is clamped to the file, so a seek past the end stops at its size and
        // MemoryRead never computes from a position outside the bytes.
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : sf_count_t(file.bytes->size());
        file.position = std::max<sf_count_t>(0, std::min<sf_count_t>(base + offset, sf_count_t(file.bytes->size())));
        return file.position;
    }
    sf_count_t MemoryRead(void* destination, sf_count_t count, void* user)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(user);
        const sf_count_t left = sf_count_t(file.bytes->size()) - file.position;
        // At the end fewer bytes than asked for, down to 0, are returned, which tells the library
        // that the file is over.
        const sf_count_t taken = std::max<sf_count_t>(0, std::min(count, left));
        std::memcpy(destination, file.bytes->data() + file.position, size_t(taken));
        file.position += taken;
        return taken;
    }
    // The table of callbacks has a place for writing; sounds are only opened for reading, so
    // nothing is taken.
    sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
    sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

    // Whether the bytes decode as a sound of the kind: every frame is read, so a file cut
    // short or damaged inside is found here, not in the player.
    bool DecodesAsSound(const std::string& bytes, bool tracker)
    {
        if (tracker)
        {
            // For tracker formats success means that the module loads; its patterns are not played
            // through.
            openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                                        nullptr, nullptr, nullptr, nullptr);
            if (module == nullptr)
                return false;
            openmpt_module_destroy(module);
            return true;
        }
        MemoryFile file = {&bytes, 0};
        SF_VIRTUAL_IO io = {&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
        SF_INFO info = {};
        SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
        if (sound == nullptr)
            return false;
        // Holds 4096 frames, and a frame has one sample per channel. At least one channel is
        // assumed so that the buffer is never empty.
        std::vector<float> frames(4096 * size_t(std::max(1, info.channels)));
        sf_count_t total = 0, got;
        while ((got = sf_readf_float(sound, frames.data(), 4096)) > 0)
            total += got;
        // A header may promise more frames than the data yields, so the frames read must reach
        // info.frames. A file without a single frame is refused as well.
        const bool ok = sf_error(sound) == SF_ERR_NO_ERROR && total > 0 && total >= info.frames;
        sf_close(sound);
        return ok;
    }

    // Pairs of the name a project file uses and the name of the object in the built-in resources.
    // A name not listed here is looked up as it stands.
    const char* const kPrimitiveNames[][2] = {
        {"Sphere", "New-Sphere"}, {"Capsule", "New-Capsule"}, {"Cylinder", "New-Cylinder"}, {"Plane", "New-Plane"},
    };
}

class ProjectBuilder::Impl
{
public:
    // The constructor only stores its arguments; folders are touched from Prepare on. The error
    // list is held by reference and has to outlive this object.
    Impl(const std::string& projectFolder, const std::string& dataFolder, const ProjectToolPaths& tools,
         std::vector<std::string>& errors)
        : m_ProjectArgument(projectFolder), m_DataArgument(dataFolder), m_Tools(tools), m_Errors(errors)
    {
    }

    ~Impl()
    {
        // The script builder was made over the data folder builder and goes first. A build folder
        // is still named here only if the build stopped early; Build clears the name after the
        // swap, and then nothing is removed.
        m_Scripts.reset();
        m_Builder.reset();
        std::error_code ignored;
        if (!m_BuildFolder.empty())
            fs::remove_all(m_BuildFolder, ignored);
    }

    void Error(const std::string& file, int line, const std::string& message)
    {
        // Lines of 0 or less, which stand for a place without a line, are shown as 1 so that the
        // "file:line:" form always holds.
        m_Errors.push_back(file + ":" + std::to_string(line > 0 ? line : 1) + ": " + message);
    }

    // A field's fault, unless a referenced asset reported it in its own file.
    void FieldFault(const std::string& file, int line, const std::string& prefix, const FieldError& error)
    {
        if (!error.reported)
            Error(file, line, prefix + error.message);
    }

    void Warning(const std::string& file, int line, const std::string& message)
    {
        m_Warnings.push_back(file + ":" + std::to_string(line > 0 ? line : 1) + ": warning: " + message);
    }

    // The absolute path of a project-relative path that stays inside the project: no absolute
    // path, no "..", and no link that leads out of the folder, to a regular file of at most
    // kMaxProjectFileSize bytes. False with a message otherwise (also when the file is
    // missing).
    bool ProjectPath(const std::string& relative, std::string& absolute, std::string& error) const
    {
        // The system would end the path at a NUL, which JSON text can hold.
        if (relative.find('\0') != std::string::npos)
        {
            error = "a path may not hold a NUL character";
            return false;
        }
        if (relative.empty() || relative[0] == '/' || relative.find('\\') != std::string::npos)
        {
            error = "the path '" + relative + "' is not relative to the project";
            return false;
        }
        // Only a whole part ".." is refused; a file called "a..b" is fine.
        for (const std::string& part : SplitString(relative, '/'))
            if (part == "..")
            {
                error = "the path '" + relative + "' leaves the project";
                return false;
            }
        // Resolving the path follows the links in it, so the comparison below is made with the
        // place the file really has.
        const std::string joined = m_Project + "/" + relative;
        char* real = realpath(joined.c_str(), nullptr);
        if (real == nullptr)
        {
            error = "the file '" + relative + "' is missing";
            return false;
        }
        absolute = real;
        std::free(real);
        // The slash belongs to the prefix: without it a link into "/work/game2" would pass for a
        // path inside "/work/game".
        if (absolute.compare(0, m_Project.size() + 1, m_Project + "/") != 0)
        {
            error = "the path '" + relative + "' leads out of the project";
            return false;
        }
        struct stat info;
        if (stat(absolute.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        {
            error = "the file '" + relative + "' is not a regular file";
            return false;
        }
        if (info.st_size > kMaxProjectFileSize)
        {
            error = "the file '" + relative + "' is larger than 1 GiB";
            return false;
        }
        return true;
    }

    // Whether anything, even a dangling link, stands at the project path.
    bool ProjectEntryExists(const std::string& relative) const
    {
        // lstat does not follow the last link, so a link without a target still counts as present
        // and is reported when it is read, instead of passing for an absent file.
        struct stat info;
        return lstat((m_Project + "/" + relative).c_str(), &info) == 0;
    }

    bool ReadDocument(const std::string& relative, Json& document)
    {
        std::string absolute, error, text;
        if (!ProjectPath(relative, absolute, error))
        {
            Error(relative, 1, error);
            return false;
        }
        // Links were already resolved by ProjectPath, so the path opened here is the target itself
        // and may be opened without following one.
        if (!ReadTextFile(absolute, text, true))
        {
            Error(relative, 1, "the file cannot be read");
            return false;
        }
        int line = 0;
        if (!ParseJsonDocument(text, document, line, error))
        {
            Error(relative, line, error);
            return false;
        }
        if (!document.is_object())
        {
            Error(relative, 1, "the document is not a JSON object");
            return false;
        }
        return true;
    }

    // Every project file of a folder the build reads as a whole (Scripts, Shaders, Resources),
    // recursively and sorted, by its path in the project (the way it is reached, not where a
    // link inside the project leads): those with one of the extensions, all for none. False,
    // reported, for a link there that leads out of the project or for a file of the kind that
    // is no regular file. Links inside the project are followed, each folder once.
    bool ListFiles(const std::string& folder, const std::set<std::string>& extensions, std::vector<std::string>& files)
    {
        files.clear();
        // Holds the resolved folders entered so far and is shared by the whole recursion of one
        // listing.
        std::set<std::string> visited;
        const bool ok = ListFolder(folder, extensions, files, visited);
        // The sorted order makes imports and the scripts' stamp the same whatever order the file
        // system lists its entries in.
        std::sort(files.begin(), files.end());
        return ok;
    }

    bool ListFolder(const std::string& folder, const std::set<std::string>& extensions, std::vector<std::string>& files,
                    std::set<std::string>& visited)
    {
        const std::string path = m_Project + "/" + folder;
        struct stat link;
        // A folder that is not there is no fault: a project without Shaders, say, has an empty
        // list.
        if (lstat(path.c_str(), &link) != 0)
            return true;
        char* resolved = realpath(path.c_str(), nullptr);
        const std::string real = resolved != nullptr ? resolved : std::string();
        std::free(resolved);
        if (S_ISLNK(link.st_mode) && (real.empty() || real.compare(0, m_Project.size() + 1, m_Project + "/") != 0))
        {
            Error(folder, 1, "the path '" + folder + "' leads out of the project");
            return false;
        }
        struct stat info;
        // insert answers false for a folder seen before, which ends a link that points back up the
        // tree. A name that is no folder is passed over in the same way.
        if (real.empty() || stat(real.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !visited.insert(real).second)
            return true;
        std::vector<std::string> names;
        std::error_code failure;
        for (fs::directory_iterator it(real, failure), end; !failure && it != end; it.increment(failure))
            names.push_back(it->path().filename().string());
        // Sorting before the descent fixes which of two ways into a linked folder is taken first,
        // and so under which path its files are listed.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
        {
            const std::string relative = folder + "/" + name;
            const std::string entry = m_Project + "/" + relative;
            if (lstat(entry.c_str(), &link) != 0)
                continue;
            // An empty set of extensions wants every file; Extension is lower case, so the set has
            // to be as well.
            const bool wanted = extensions.empty() || extensions.count(Extension(relative)) != 0;
            if (S_ISLNK(link.st_mode))
            {
                char* target = realpath(entry.c_str(), nullptr);
                const std::string inside = target != nullptr ? target : std::string();
                std::free(target);
                // A dangling link is left to whoever names it.
                if (inside.empty())
                    continue;
                if (inside.compare(0, m_Project.size() + 1, m_Project + "/") != 0)
                {
                    // A link that leads out to a file of another kind does not concern this
                    // listing and is skipped. One that leads to a folder is refused, since files
                    // of the kind could lie in it.
                    if (!wanted && stat(inside.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
                        continue;
                    Error(relative, 1, "the path '" + relative + "' leads out of the project");
                    return false;
                }
                if (stat(inside.c_str(), &info) != 0)
                    continue;
            }
            else
                info = link;
            if (S_ISDIR(info.st_mode))
            {
                if (!ListFolder(relative, extensions, files, visited))
                    return false;
            }
            else if (wanted && !S_ISREG(info.st_mode))
            {
                // Pipes, devices and the like are faults only under a wanted name; elsewhere they
                // are passed over.
                Error(relative, 1, "the file '" + relative + "' is not a regular file");
                return false;
            }
            else if (wanted)
                files.push_back(relative);
        }
        return true;
    }

    // A regular file's size and bytes, read in pieces: the stamp holds no file whole.
    static void StampFile(Stamp& stamp, const std::string& path)
    {
        off_t size = 0;
        const int file = OpenRegularFile(path, true, size);
        if (file < 0)
        {
            // A fixed text takes the place of the contents, so the stamp changes once the file can
            // be read again.
            stamp.Add(std::string("unreadable"));
            return;
        }
        const UInt64 length = UInt64(size);
        // The length goes in first and is all that is recorded of a file above the limit.
        stamp.Add(&length, sizeof(length));
        // A file too large to be read is refused by the build where it is used.
        if (size > kMaxProjectFileSize)
        {
            close(file);
            return;
        }
        char buffer[65536];
        ssize_t got;
        // An interrupted read is repeated; an end of file or another error ends the loop.
        while ((got = read(file, buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR))
            if (got > 0)
                stamp.Add(buffer, size_t(got));
        close(file);
    }

    // Everything under the project folder goes into the stamp without reading through a link
    // or opening anything but a regular file: a file's bytes, a link's own text, another
    // entry's kind. A link the build follows leads to a file inside, stamped where it is; one
    // that leads out is refused when the build meets it. The data folder, when it lies inside,
    // is left out.
    void StampFolder(Stamp& stamp, const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code failure;
        const std::string path = folder.empty() ? m_Project : m_Project + "/" + folder;
        for (fs::directory_iterator it(path, failure), end; !failure && it != end; it.increment(failure))
            names.push_back(it->path().filename().string());
        // A directory is listed in no particular order, and the stamp depends on the order in
        // which the entries are added.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
        {
            const std::string relative = folder.empty() ? name : folder + "/" + name;
            const std::string entry = m_Project + "/" + relative;
            // With the data folder inside the project, its contents would change the stamp after
            // every build and no build would ever be up to date. The two neighbours used during
            // the swap are left out for the same reason.
            if (entry == m_Data || entry == m_Data + ".building" || entry == m_Data + ".old")
                continue;
            struct stat info;
            if (lstat(entry.c_str(), &info) != 0)
                continue;
            // The path goes in with the contents, so renaming or moving a file changes the stamp
            // too.
            stamp.Add(relative);
            if (S_ISREG(info.st_mode))
                StampFile(stamp, entry);
            else if (S_ISLNK(info.st_mode))
            {
                std::error_code ignored;
                // The link's text is taken and not what it points to; changing the target's name
                // is enough to change the stamp.
                stamp.Add("link " + fs::read_symlink(entry, ignored).string());
            }
            else if (S_ISDIR(info.st_mode))
            {
                // The depth is bounded by the longest path the system takes.
                stamp.Add(std::string("folder"));
                StampFolder(stamp, relative);
            }
            else
                stamp.Add("kind " + std::to_string(unsigned(info.st_mode & S_IFMT)));
        }
    }

    bool ReadProjectFile()
    {
        if (!ReadDocument(kProjectFileName, m_ProjectFile))
            return false;
        const Json& project = m_ProjectFile;
        // A misspelt optional key would otherwise be ignored without a word, so anything outside
        // this set stops the reading.
        static const std::set<std::string> known = {"name", "levels", "libraries", "settings"};
        for (Json::const_iterator item = project.begin(); item != project.end(); ++item)
            if (!IsJsonLineKey(item.key()) && known.count(item.key()) == 0)
            {
                Error(kProjectFileName, JsonKeyLine(project, item.key()), "unknown key '" + item.key() + "'");
                return false;
            }
        Json::const_iterator name = project.find("name");
        if (name == project.end() || !name->is_string() || name->get<std::string>().empty())
        {
            Error(kProjectFileName, JsonKeyLine(project, "name"), "the project needs a \"name\" (a string)");
            return false;
        }
        m_Name = name->get<std::string>();
        Json::const_iterator levels = project.find("levels");
        if (levels == project.end() || !levels->is_array() || levels->empty())
        {
            Error(kProjectFileName, JsonKeyLine(project, "levels"), "the project needs \"levels\", a list of scene files");
            return false;
        }
        // Faults in single levels or libraries are gathered, so one run reports them all; faults
        // in the shape of the document return at once.
        bool ok = true;
        for (const Json& level : *levels)
        {
            std::string absolute, error;
            if (!level.is_string())
            {
                Error(kProjectFileName, JsonKeyLine(project, "levels"), "a level is the path of a scene file");
                ok = false;
            }
            else if (!ProjectPath(level.get<std::string>(), absolute, error))
            {
                Error(kProjectFileName, JsonKeyLine(project, "levels"), error);
                ok = false;
            }
            else
                m_Levels.push_back(level.get<std::string>());
        }
        Json::const_iterator libraries = project.find("libraries");
        if (libraries != project.end())
        {
            if (!libraries->is_array())
            {
                Error(kProjectFileName, JsonKeyLine(project, "libraries"), "\"libraries\" is a list of assembly names");
                return false;
            }
            // The pattern allows no slash, so a listed name stays inside the managed folder.
            // regex_match compares the whole name, which makes ".dll" the required ending.
            static const std::regex plainName("[A-Za-z0-9_.-]+\\.dll");
            for (const Json& library : *libraries)
            {
                const std::string file = library.is_string() ? library.get<std::string>() : std::string();
                if (!std::regex_match(file, plainName) || !IsFileCreated(m_Tools.managedFolder + "/" + file))
                {
                    Error(kProjectFileName, JsonKeyLine(project, "libraries"),
                          "no C# library '" + (library.is_string() ? file : JsonText(library)) + "' was built");
                    ok = false;
                }
                else
                    m_Libraries.push_back(file);
            }
        }
        // Only the kind of the value is checked here. Its contents need the global managers and
        // are handled by ApplySettings during Build.
        Json::const_iterator settings = project.find("settings");
        if (settings != project.end() && !settings->is_object())
        {
            Error(kProjectFileName, JsonKeyLine(project, "settings"), "\"settings\" is an object of managers by class name");
            return false;
        }
        return ok;
    }

    std::string ComputeStamp()
    {
        Stamp stamp;
        // A fixed text at the start; with another text here every project gets a new stamp and is
        // built again.
        stamp.Add(std::string("project 2"));
        struct stat self;
        // Size and modification time of the running program go in, so a rebuilt builder does not
        // accept folders made by the former one.
        if (stat("/proc/self/exe", &self) == 0)
        {
            stamp.Add(&self.st_size, sizeof(self.st_size));
            stamp.Add(&self.st_mtim, sizeof(self.st_mtim));
        }
        StampFolder(stamp, std::string());
        // These assemblies lie outside the project folder, so StampFolder does not see them.
        std::vector<std::string> assemblies = m_Libraries;
        assemblies.insert(assemblies.begin(), kEngineAssembly);
        for (const std::string& assembly : assemblies)
        {
            std::string bytes;
            // The result is not checked: an assembly that cannot be read goes in as an empty text.
            ReadTextFile(m_Tools.managedFolder + "/" + assembly, bytes);
            stamp.Add(assembly);
            stamp.Add(bytes);
        }
        // The newline belongs to the stamp, so Prepare can compare it with the complete first line
        // of the stamp file.
        return FormatString("%016llx\n", (unsigned long long)stamp.value);
    }

    static std::string HashOfFile(const std::string& path)
    {
        std::string bytes;
        // An empty answer means that the file could not be read; an empty file still gives a hash
        // of 16 digits.
        if (!ReadTextFile(path, bytes))
            return std::string();
        Stamp stamp;
        stamp.Add(bytes);
        return FormatString("%016llx", (unsigned long long)stamp.value);
    }

    // What the compiler's output depends on: the scripts' paths and texts and the assemblies
    // they compile against.
    std::string ComputeScriptsStamp() const
    {
        // Kept apart from the project stamp so that a change to a scene alone does not make the
        // scripts compile again. m_ScriptFiles must have been filled by ListFiles.
        Stamp stamp;
        stamp.Add(std::string("scripts 2"));
        stamp.Add(m_Tools.classLibraries);
        for (const std::string& file : m_ScriptFiles)
        {
            std::string text;
            ReadTextFile(m_Project + "/" + file, text);
            stamp.Add(file);
            stamp.Add(text);
        }
        std::vector<std::string> assemblies = m_Libraries;
        assemblies.insert(assemblies.begin(), kEngineAssembly);
        for (const std::string& assembly : assemblies)
        {
            std::string bytes;
            ReadTextFile(m_Tools.managedFolder + "/" + assembly, bytes);
            stamp.Add(assembly);
            stamp.Add(bytes);
        }
        return FormatString("%016llx", (unsigned long long)stamp.value);
    }

    // The stamp file's line of the scripts: "scripts <inputs> <assembly> <symbols>", empty when
    // the folder holds no compiled assembly.
    std::string ScriptsStampLine(const std::string& folder) const
    {
        // The folder is a parameter because the line is made twice: from the old data folder to
        // look for it in the old stamp, and from the build folder to record it.
        const std::string managed = folder + "/Managed/" + kGameAssembly;
        const std::string assembly = HashOfFile(managed), symbols = HashOfFile(managed + ".mdb");
        if (assembly.empty() || symbols.empty())
            return std::string();
        return "scripts " + m_ScriptsStamp + " " + assembly + " " + symbols + "\n";
    }

    // The assembly the last build compiled from the same inputs, still as it was written then,
    // is taken over instead of compiling again.
    bool TakeOverCompiledScripts(const std::string& previousStamp)
    {
        // The line joins the present input stamp with hashes of the old outputs as they are now.
        // It matches the recorded line only if neither the scripts nor the compiled files have
        // changed since.
        const std::string expected = ScriptsStampLine(m_Data);
        if (expected.empty())
            return false;
        bool recorded = false;
        // SplitString takes the newline away, so it is put back for the comparison.
        for (const std::string& line : SplitString(previousStamp, '\n'))
            recorded = recorded || line + "\n" == expected;
        if (!recorded)
            return false;
        std::error_code failure;
        // If one of the copies fails, the answer is false and the compiler runs after all, writing
        // both files anew.
        for (const std::string& file : {std::string(kGameAssembly), std::string(kGameAssembly) + ".mdb"})
            if (!fs::copy_file(m_Data + "/Managed/" + file, m_BuildFolder + "/Managed/" + file, fs::copy_options::overwrite_existing,
                               failure))
                return false;
        return true;
    }

    // Runs the compiler in the project folder, so its messages name project paths; its own
    // "file(line,column): error ..." lines become "file:line: error ...".
    bool CompileScripts(const std::string& previousStamp)
    {
        // Fills m_ScriptFiles, which later steps use to decide whether there is a game assembly at
        // all. It has to happen before ComputeScriptsStamp, which reads the list.
        if (!ListFiles("Scripts", {"cs"}, m_ScriptFiles))
            return false;
        if (m_ScriptFiles.empty())
            return true;
        m_ScriptsStamp = ComputeScriptsStamp();
        if (TakeOverCompiledScripts(previousStamp))
            return true;
        // The standard configuration and library are switched off, so the assemblies listed below
        // are the complete set of references. "-debug" makes the ".mdb" file that ScriptsStampLine
        // needs beside the assembly.
        std::vector<std::string> arguments = {m_Tools.compiler, "-noconfig", "-nostdlib", "-nologo", "-target:library", "-debug"};
        for (const char* library : {"mscorlib.dll", "System.dll", "System.Core.dll", "System.Xml.dll"})
            arguments.push_back("-r:" + m_Tools.classLibraries + "/" + library);
        // The references point to the copies in the build folder, so Prepare has to copy the
        // assemblies before it calls this method.
        arguments.push_back("-r:" + m_BuildFolder + "/Managed/" + kEngineAssembly);
        for (const std::string& library : m_Libraries)
            arguments.push_back("-r:" + m_BuildFolder + "/Managed/" + library);
        // Commas and equal signs separate the parts of the path map option, so for a project
        // folder with either in its path the option is left out.
        arguments.push_back("-out:" + m_BuildFolder + "/Managed/" + kGameAssembly);
        // The symbols name the scripts by their place in the project, wherever it is.
        if (m_Project.find_first_of(",=") == std::string::npos)
            arguments.push_back("-pathmap:" + m_Project + "/Scripts=Scripts");
        // The path is checked through its links but passed on as it is in the project, which fits
        // the working folder of the child and gives messages with project paths.
        for (const std::string& file : m_ScriptFiles)
        {
            std::string absolute, error;
            if (!ProjectPath(file, absolute, error))
            {
                Error(file, 1, error);
                return false;
            }
            arguments.push_back(file);
        }

        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
        {
            Error("Scripts", 1, "the C# compiler could not be started");
            return false;
        }
        const pid_t child = fork();
        if (child == 0)
        {
            // Normal output and errors go into the same pipe, so the parent reads the messages in
            // one stream.
            dup2(pipeEnds[1], 1);
            dup2(pipeEnds[1], 2);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            std::vector<char*> argv;
            // execv wants writable character pointers; they point into the argument strings, which
            // stay unchanged until the call.
            for (std::string& argument : arguments)
                argv.push_back(&argument[0]);
            argv.push_back(nullptr);
            if (chdir(m_Project.c_str()) == 0)
                execv(argv[0], argv.data());
            // Reached when the folder change or the start failed. _exit ends the child without
            // running the parent's exit handlers or flushing its buffers a second time; the parent
            // sees a status other than 0.
            _exit(127);
        }
        // The parent has to close its copy of the writing end, or the loop below would never see
        // the end of the output.
        close(pipeEnds[1]);
        std::string output;
        char buffer[4096];
        ssize_t got;
        // The output is read to its end before waitpid: a compiler with more messages than the
        // pipe holds would otherwise wait for a reader while the parent waits for it to exit.
        while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR))
            if (got > 0)
                output.append(buffer, size_t(got));
        close(pipeEnds[0]);
        int status = 0;
        // If fork failed, there is no process to wait for; the pipe was already at its end because
        // its last writer was closed.
        if (child < 0 || waitpid(child, &status, 0) != child)
        {
            Error("Scripts", 1, "the C# compiler could not be started");
            return false;
        }
        const bool compiled = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (compiled)
            return true;
        // One line per fault where it is: the compiler's closing count adds none.
        static const std::regex located("^(.*)\\(([0-9]+),[0-9]+\\): error (.*)$");
        static const std::regex summary("^Compilation failed: .*$");
        bool reported = false;
        for (const std::string& line : SplitString(output, '\n'))
        {
            std::smatch match;
            if (std::regex_match(line, match, located))
            {
                Error(match[1].str(), std::atoi(match[2].str().c_str()), "error " + match[3].str());
                reported = true;
            }
            else if (line.find("error") != std::string::npos && !std::regex_match(line, summary))
            {
                Error("Scripts", 1, line);
                reported = true;
            }
        }
        // A compiler that failed without a recognised line, for instance because it could not be
        // started, still has to leave an error behind.
        if (!reported)
            Error("Scripts", 1, "the scripts did not compile");
        return false;
    }

    bool Prepare(bool& upToDate)
    {
        upToDate = false;
        // The resolved path has no links left in it, which the prefix comparisons of ProjectPath
        // and ListFolder depend on.
        char* real = realpath(m_ProjectArgument.c_str(), nullptr);
        if (real == nullptr || !IsDirectoryCreated(real))
        {
            std::free(real);
            Error(m_ProjectArgument, 1, "no project folder");
            return false;
        }
        m_Project = real;
        std::free(real);
        std::error_code failure;
        m_Data = fs::absolute(m_DataArgument, failure).lexically_normal().string();
        // Without trailing slashes the suffixes ".building" and ".old" name neighbours of the data
        // folder; with one, "out/" would give a folder inside it.
        while (m_Data.size() > 1 && m_Data.back() == '/')
            m_Data.pop_back();
        if (!ReadProjectFile())
            return false;

        // The stamp includes the listed libraries, so the project file has to be read first.
        m_Stamp = ComputeStamp();
        std::string previous;
        // Only the beginning is compared, since the line about the scripts may follow. mainData
        // must exist too, so a data folder that lost it is built again.
        if (ReadTextFile(m_Data + "/" + kStampFileName, previous) && previous.compare(0, m_Stamp.size(), m_Stamp) == 0 &&
            IsFileCreated(m_Data + "/mainData"))
        {
            upToDate = true;
            return true;
        }

        // All work goes into a neighbour folder, so the old data folder stays usable until the new
        // one is complete. Being a neighbour, it can be put in place by renaming.
        m_BuildFolder = m_Data + ".building";
        fs::remove_all(m_BuildFolder, failure);
        if (!fs::create_directories(m_BuildFolder + "/Managed", failure))
        {
            Error(m_DataArgument, 1, "the data folder cannot be made");
            // The name is cleared so that the destructor does not remove a folder this run did not
            // make.
            m_BuildFolder.clear();
            return false;
        }
        std::vector<std::string> assemblies = m_Libraries;
        assemblies.insert(assemblies.begin(), kEngineAssembly);
        for (const std::string& assembly : assemblies)
        {
            // Symbols are optional and are copied only where they exist. An assembly that is not
            // there is passed over as well and shows up when it is referenced or loaded.
            for (const std::string& file : {assembly, assembly + ".mdb"})
            {
                const std::string from = m_Tools.managedFolder + "/" + file;
                if (IsFileCreated(from) &&
                    !fs::copy_file(from, m_BuildFolder + "/Managed/" + file, fs::copy_options::overwrite_existing, failure))
                {
                    Error(m_DataArgument, 1, "the assembly '" + file + "' cannot be copied");
                    return false;
                }
            }
        }
        return CompileScripts(previous);
    }

    // ---- the engine half ----

    bool Build()
    {
        // Needs a Prepare that succeeded and did not answer up to date, as that is what fills the
        // build folder.
        m_Builder.reset(new DataFolderBuilder());
        m_Builder->CreateGlobalManagers();
        m_Scripts.reset(new ScriptDataBuilder(*m_Builder));
        // The two engine assemblies stand first, and m_Assemblies skips exactly those two. What
        // remains is the game's assembly, if there are scripts, and then the libraries, which is
        // the order FindScript searches in.
        std::vector<std::string> assemblies = {kEngineAssembly, "VireoEditorOnly.dll"};
        if (!m_ScriptFiles.empty())
            assemblies.push_back(kGameAssembly);
        assemblies.insert(assemblies.end(), m_Libraries.begin(), m_Libraries.end());
        m_Assemblies.assign(assemblies.begin() + 2, assemblies.end());
        if (!m_Scripts->Start(m_BuildFolder, assemblies))
        {
            Error(kProjectFileName, 1, "the game's assemblies could not be loaded");
            return false;
        }
        // The built-in objects come before the project's own content, because fonts and documents
        // look them up by name while they are imported.
        if (!AddBuiltinResources(*m_Builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(*m_Builder) ||
            !AddBuiltinShaders(*m_Builder, GetBuiltinShaderFolder()) || !AddBuiltinGUISkin(*m_Builder, *m_Scripts))
        {
            Error(kProjectFileName, 1, "the built-in resources could not be written");
            return false;
        }
        if (!ApplySettings())
            return false;

        Object* settings = m_Builder->GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels = m_Levels;

        // The shaders come first so that they are in the script mapper before other assets are
        // imported. Each step runs only if the one before it succeeded.
        bool ok = ImportProjectShaders() && ImportResources() && AddLibraryScripts();
        for (size_t i = 0; ok && i < m_Levels.size(); ++i)
            ok = ImportLevel(int(i));
        if (!ok)
            return false;
        // The scripts' line is made from the files in the build folder, so that it describes the
        // very assembly that takes its place in the data folder.
        const std::string stamp = m_Stamp + (m_ScriptFiles.empty() ? std::string() : ScriptsStampLine(m_BuildFolder));
        if (!m_Builder->Write(m_BuildFolder) || !WriteBytesToFile(stamp.data(), stamp.size(), m_BuildFolder + "/" + kStampFileName))
        {
            Error(m_DataArgument, 1, "the data folder could not be written");
            return false;
        }
        // Has to run before the swap, while both folders exist side by side.
        KeepUnchangedFiles();
        // The new folder takes the old one's place only now.
        std::error_code failure;
        // The old folder is moved aside rather than deleted, so the time without a data folder is
        // that of two renames; it is removed only after the new one is in place.
        const std::string old = m_Data + ".old";
        fs::remove_all(old, failure);
        if (fs::exists(m_Data, failure))
            fs::rename(m_Data, old, failure);
        fs::rename(m_BuildFolder, m_Data, failure);
        if (failure)
        {
            Error(m_DataArgument, 1, "the data folder could not be put in place: " + failure.message());
            return false;
        }
        // The folder now has its final name; clearing this one keeps the destructor from removing
        // anything.
        m_BuildFolder.clear();
        fs::remove_all(old, failure);
        return true;
    }

    // A file the new build wrote with the same bytes as the old folder's is the old file moved
    // in its place: levels and assets a change did not touch keep their file (and its time).
    void KeepUnchangedFiles()
    {
        // On a first build there is no old folder and so nothing to keep.
        std::error_code failure;
        if (!fs::is_directory(m_Data, failure))
            return;
        for (fs::recursive_directory_iterator it(m_BuildFolder, failure), end; !failure && it != end; it.increment(failure))
        {
            if (!it->is_regular_file(failure) || it->is_symlink(failure))
                continue;
            const fs::path relative = fs::relative(it->path(), m_BuildFolder, failure);
            const fs::path previous = fs::path(m_Data) / relative;
            // Comparing the sizes first saves reading both files when they cannot be equal.
            if (failure || fs::is_symlink(previous, failure) || !fs::is_regular_file(previous, failure) ||
                fs::file_size(previous, failure) != it->file_size(failure) || failure)
                continue;
            std::ifstream a(previous, std::ios::binary), b(it->path(), std::ios::binary);
            const std::string before((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
            const std::string after((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
            if (a.bad() || b.bad() || before != after)
                continue;
            std::error_code moved;
            // A failed move is ignored: the new file with the same bytes is then still there, and
            // only the old file time is lost.
            fs::rename(previous, it->path(), moved);
        }
    }

    // Every shader under Shaders/ is imported with the first level's assets, which load with
    // mainData, and recorded in the script mapper: Shader.Find finds it by name in every level
    // although nothing refers to it (a kit's clip variants, say).
    bool ImportProjectShaders()
    {
        if (m_Levels.empty())
            return true;
        // A mapper of the wrong class is treated like none; the shaders are then imported but not
        // recorded by name.
        Object* mapperObject = m_Builder->GetGlobalManager(ManagerContext::kScriptMapper);
        ScriptMapper* mapper = mapperObject != nullptr && mapperObject->IsDerivedFrom(ClassID_ScriptMapper)
                                   ? static_cast<ScriptMapper*>(mapperObject)
                                   : nullptr;
        SerializedFileWriter& shared = m_Builder->GetSharedAssetsFile(0);
        std::vector<std::string> files;
        if (!ListFiles("Shaders", {"shader"}, files))
            return false;
        for (const std::string& file : files)
        {
            SInt32 id = 0;
            std::string error;
            // An empty error means that the fault was already reported in the asset's own file, so
            // only a text that was set is added.
            if (!ImportAsset(file, shared, id, error))
            {
                if (!error.empty())
                    Error(file, 1, error);
                return false;
            }
            // ImportAsset sends the extension "shader" to ImportShader alone, so the object found
            // under this ID is a Shader.
            Shader* shader = static_cast<Shader*>(Object::FindLoadedObject(id));
            if (mapper != nullptr && shader != nullptr)
                mapper->AddShader(shader, shader->GetName());
        }
        return true;
    }

    // Every script class of the listed libraries gets its script asset with the first level's,
    // so the game's code can add a library component by class name although no scene has one;
    // so does every scriptable-object class of the game and the libraries, which
    // ScriptableObject.CreateInstance finds only through its script.
    bool AddLibraryScripts()
    {
        if (m_Levels.empty())
            return true;
        SerializedFileWriter& shared = m_Builder->GetSharedAssetsFile(0);
        std::vector<std::string> assemblies = m_Libraries;
        if (!m_ScriptFiles.empty())
            assemblies.insert(assemblies.begin(), kGameAssembly);
        for (const std::string& assembly : assemblies)
        {
            // Scriptable objects are taken from every listed assembly, behaviours from the
            // libraries only; a behaviour of the game itself gets its script when a document first
            // uses it.
            std::vector<std::string> classes = m_Scripts->ListScriptableObjectClasses(assembly);
            if (assembly != kGameAssembly)
            {
                const std::vector<std::string> behaviours = m_Scripts->ListBehaviourClasses(assembly);
                classes.insert(classes.begin(), behaviours.begin(), behaviours.end());
            }
            for (const std::string& className : classes)
            {
                std::string error;
                // FindScript remembers the classes it finds, so levels and assets imported later
                // use the script placed in this file.
                if (FindScript(className, shared, error) == nullptr)
                {
                    Error(kProjectFileName, JsonKeyLine(m_ProjectFile, "libraries"), assembly + ": " + error);
                    return false;
                }
            }
        }
        return true;
    }

    // The project's "settings": fields of global managers by class name.
    bool ApplySettings()
    {
        Json::const_iterator settings = m_ProjectFile.find("settings");
        if (settings == m_ProjectFile.end())
            return true;
        for (Json::const_iterator item = settings->begin(); item != settings->end(); ++item)
        {
            if (IsJsonLineKey(item.key()))
                continue;
            const int line = JsonKeyLine(*settings, item.key());
            Object* manager = nullptr;
            // Managers are found by the class name of the object in each slot, and empty slots are
            // skipped. The first match ends the loop.
            for (int slot = 0; slot < ManagerContext::kGlobalManagerCount && manager == nullptr; ++slot)
            {
                Object* candidate = m_Builder->GetGlobalManager(slot);
                if (candidate != nullptr && Object::ClassIDToString(candidate->GetClassID()) == item.key())
                    manager = candidate;
            }
            if (manager == nullptr)
            {
                Error(kProjectFileName, line, "no global manager '" + item.key() + "'");
                return false;
            }
            if (!item->is_object())
            {
                Error(kProjectFileName, line, "the settings of '" + item.key() + "' are an object of fields");
                return false;
            }
            NoReferences none;
            FieldError error;
            // Fields left out keep the values CreateGlobalManagers gave them. The first bad
            // setting ends the build.
            if (!SetObjectFields(*manager, *item, {}, none, error))
            {
                FieldFault(kProjectFileName, error.line, item.key() + ": ", error);
                return false;
            }
        }
        return true;
    }

    // For places whose fields may not point to objects. A null value still passes there, because
    // the field rewriter does not ask the resolver for it.
    struct NoReferences : ReferenceResolver
    {
        bool ResolveReference(const Json&, const std::string&, SInt32&, std::string& error) override
        {
            error = "project settings hold no references";
            return false;
        }
    };

    class Document;

    bool ImportLevel(int index);
    bool ImportResources();

    // The instance ID of the asset at a project path, imported into `into` on first use.
    // Prefabs answer their root game object. False with a message for the referring line;
    // errors inside the asset's own file are reported with its name.
    bool ImportAsset(const std::string& path, SerializedFileWriter& into, SInt32& instanceID, std::string& error);
    bool ImportTexture(const std::string& path, const std::string& absolute, SerializedFileWriter& into, SInt32& id);
    bool ImportTextAsset(const std::string& path, const std::string& absolute, SerializedFileWriter& into, SInt32& id);
    bool ImportShader(const std::string& path, const std::string& absolute, SerializedFileWriter& into, SInt32& id);
    bool ImportSound(const std::string& path, const std::string& absolute, SerializedFileWriter& into, SInt32& id);
    bool ImportFont(const std::string& path, const std::string& absolute, SerializedFileWriter& into, SInt32& id);
    bool ImportMesh(const std::string& path, SerializedFileWriter& into, SInt32& id);
    bool ImportBitmapFont(const std::string& path, SerializedFileWriter& into, SInt32& id);
    // The import settings beside an asset ("<asset>.import"), an empty object without a file;
    // false, reported, for a bad file or a key outside known.
    bool ReadImportSettings(const std::string& path, const std::set<std::string>& known, Json& settings);
    bool ImportObjectAsset(const std::string& path, SerializedFileWriter& into, SInt32& id);
    bool ImportScriptAsset(const std::string& path, const Json& document, SerializedFileWriter& into, SInt32& id);
    bool ImportPrefab(const std::string& path, SerializedFileWriter& into, SInt32& id);
    bool ResolveBuiltin(const std::string& name, SInt32& instanceID, std::string& error);
    MonoScript* FindScript(const std::string& className, SerializedFileWriter& into, std::string& error);

    std::string m_ProjectArgument, m_DataArgument;
    ProjectToolPaths m_Tools;
    std::vector<std::string>& m_Errors;
    std::vector<std::string> m_Warnings;
    // Prepare fills these. m_Project is resolved and m_Data absolute, both without a trailing
    // slash; an empty m_BuildFolder means that there is nothing to clean up.
    std::string m_Project, m_Data, m_BuildFolder, m_Stamp, m_ScriptsStamp, m_Name;
    Json m_ProjectFile;
    // The libraries keep the order of the project file. m_ScriptFiles is empty when there is no
    // game assembly, and m_Assemblies is set by Build.
    std::vector<std::string> m_Levels, m_Libraries, m_ScriptFiles, m_Assemblies;
    std::unique_ptr<DataFolderBuilder> m_Builder;
    std::unique_ptr<ScriptDataBuilder> m_Scripts;
    // Finished assets by project path. Parts made along with an asset have entries of their own
    // under "<path>#<part>"; a path is entered once, so an asset used by several levels is stored
    // once.
    std::map<std::string, SInt32> m_ImportedAssets;
    // Paths whose import has begun but not ended. Meeting one of them again means that an asset
    // refers to itself, directly or through others.
    std::set<std::string> m_Importing;
    // Keyed by the full class name as the documents write it, with its namespace.
    std::map<std::string, MonoScript*> m_ScriptsByClass;
};

// A scene or prefab document: its game objects by path, their components, and the references
// of their fields.
class ProjectBuilder::Impl::Document : public ReferenceResolver
{
public:
    // Game objects and components go into objects, the assets they refer to into assets. A level
    // uses two files; prefabs and single assets pass the same file for both.
    Document(Impl& owner, const std::string& file, SerializedFileWriter& objects, SerializedFileWriter& assets)
        : m_Owner(owner), m_File(file), m_Objects(objects), m_Assets(assets)
    {
    }

    GameObject* GetRoot() const { return m_Roots.empty() ? nullptr : m_Roots.front(); }
    size_t GetRootCount() const { return m_Roots.size(); }

    // allowSettings is true for levels only, so "settings" in a prefab counts as an unknown key.
    bool Read(const Json& document, bool allowSettings)
    {
        static const std::set<std::string> known = {"objects", "settings"};
        for (Json::const_iterator item = document.begin(); item != document.end(); ++item)
            if (!IsJsonLineKey(item.key()) && (known.count(item.key()) == 0 || (item.key() == "settings" && !allowSettings)))
                return Fail(JsonKeyLine(document, item.key()), "unknown key '" + item.key() + "'");
        Json::const_iterator objects = document.find("objects");
        if (objects == document.end() || !objects->is_array())
            return Fail(JsonKeyLine(document, "objects"), "the document needs \"objects\", a list of game objects");
        // First every object and component, so that fields may refer to any of them.
        for (const Json& entry : *objects)
            if (!CreateObject(entry, JsonKeyLine(document, "objects")))
                return false;
        // Parents are linked through the same field setting as everything else, which needs all
        // the game objects in m_ByPath.
        if (!LinkParents())
            return false;
        // By now every path and component exists, so a field of the first object can refer to the
        // last one.
        for (Entry& entry : m_Entries)
            if (!SetFields(entry))
                return false;
        // Runs after all fields are set, since a renderer may stand after the text mesh that
        // depends on it.
        for (Entry& entry : m_Entries)
            WarnOfRenderersWithoutMaterial(entry);
        Json::const_iterator settings = document.find("settings");
        if (settings != document.end())
        {
            if (!settings->is_array())
                return Fail(JsonKeyLine(document, "settings"), "\"settings\" is a list of objects");
            for (const Json& entry : *settings)
                if (!CreateSetting(entry, JsonKeyLine(document, "settings")))
                    return false;
        }
        return true;
    }

    bool ResolveReference(const Json& value, const std::string& referenceType, SInt32& instanceID,
                          std::string& error) override
    {
        // Cuts the class out of the type name: "PPtr<Material>" has 14 characters, so 8 are taken
        // from position 5, which gives "Material". A leading '$' is dropped.
        std::string className = referenceType.substr(5, referenceType.size() - 6);
        if (!className.empty() && className[0] == '$')
            className.erase(0, 1);
        Object* target = nullptr;
        if (value.is_string())
        {
            // A plain string is looked up among this document's own game objects by full path, so
            // "Player/Gun" is found and "Gun" alone is not, unless it is a root.
            std::map<std::string, GameObject*>::const_iterator found = m_ByPath.find(value.get<std::string>());
            if (found == m_ByPath.end())
            {
                error = "no game object '" + value.get<std::string>() + "' in " + m_File;
                return false;
            }
            target = found->second;
        }
        else if (value.is_object() && value.contains("asset") && value["asset"].is_string())
        {
            SInt32 id = 0;
            // May import the asset now, which can lead to further documents. When the asset's own
            // file already reported the fault, error stays empty.
            if (!m_Owner.ImportAsset(value["asset"].get<std::string>(), m_Assets, id, error))
                return false;
            target = Object::FindLoadedObject(id);
        }
        else if (value.is_object() && value.contains("builtin") && value["builtin"].is_string())
        {
            SInt32 id = 0;
            if (!m_Owner.ResolveBuiltin(value["builtin"].get<std::string>(), id, error))
                return false;
            target = Object::FindLoadedObject(id);
        }
        else
        {
            error = "a reference is a game object's path, {\"asset\": path} or {\"builtin\": name}, not " + JsonText(value);
            return false;
        }
        if (target == nullptr)
        {
            error = "the reference " + JsonText(value) + " leads nowhere";
            return false;
        }
        // "object" is applied before the class check, so what has to fit the field is the chosen
        // part, not the asset that holds it.
        if (value.is_object() && !SubObjectOfReference(value, target, error))
            return false;
        return Adapt(*target, className, value, instanceID, error);
    }

    bool GenerateBytes(const Json& value, std::string& bytes, std::string& errorFile, int& errorLine,
                       std::string& error) override
    {
        GeneratedBytesError failure;
        const bool ok = GenerateFieldBytes(value, kGameAssembly,
            [this](const std::string& relative, std::string& text, std::string& message) {
                // Files a generator asks for pass the same path check as assets, so a generated
                // value cannot read outside the project.
                std::string absolute;
                if (!m_Owner.ProjectPath(relative, absolute, message))
                    return false;
                if (ReadTextFile(absolute, text))
                    return true;
                message = "the file '" + relative + "' cannot be read";
                return false;
            },
            bytes, failure);
        // The place of the fault is handed over apart from its text, so the caller can report it
        // in the file where it lies.
        errorFile = failure.file;
        errorLine = failure.line;
        error = failure.message;
        return ok;
    }

private:
    // {"asset": path, "object": name} or {"builtin": name, "object": name} stands for one of
    // the asset's own objects, such as a font's material.
    static bool SubObjectOfReference(const Json& value, Object*& target, std::string& error)
    {
        // Other keys are refused, so a misspelt "object" does not silently stand for the whole
        // asset.
        for (Json::const_iterator item = value.begin(); item != value.end(); ++item)
            if (!IsJsonLineKey(item.key()) && item.key() != "asset" && item.key() != "builtin" && item.key() != "object")
            {
                error = "unknown key '" + item.key() + "' in the reference " + JsonText(value);
                return false;
            }
        Json::const_iterator name = value.find("object");
        if (name == value.end())
            return true;
        if (!name->is_string())
        {
            error = "\"object\" names one of the asset's own objects, as a string, not " + JsonText(*name);
            return false;
        }
        std::string problem;
        target = FindSubObject(*target, name->get<std::string>(), problem);
        if (target == nullptr)
        {
            error = JsonText(value) + ": " + problem;
            return false;
        }
        return true;
    }

    struct Entry
    {
        // Points into the JSON given to Read, which therefore has to stay unchanged until all the
        // passes are done.
        const Json* json;
        GameObject* go;
        std::string path;
        std::string parent;
        int line;
        // Component entries and the objects made for them, in order.
        std::vector<std::pair<const Json*, Object*> > components;
    };

    bool Fail(int line, const std::string& message)
    {
        // Returns false so that the passes can report and leave in one statement.
        m_Owner.Error(m_File, line, message);
        return false;
    }

    bool FailField(int line, const std::string& prefix, const FieldError& error)
    {
        m_Owner.FieldFault(m_File, line, prefix, error);
        return false;
    }

    // The script's class is the named one or, when derived is set, has it among its bases
    // (walked through the scripting interface's parent query).
    static bool ScriptIsOfClass(const MonoBehaviour& behaviour, const std::string& className, bool derived)
    {
        // This comparison needs only the stored name; the walk through the base classes below
        // needs the assemblies to be loaded.
        if (!derived)
            return behaviour.GetScriptClassName() == className;
        MonoScript* script = behaviour.GetScript();
        if (script == nullptr)
            return false;
        // A script written into another file of the build may have no class cached yet: the
        // loaded assemblies answer for it.
        ScriptingClass* klass = script->GetClass();
        MonoManager* manager = GetMonoManagerPtr();
        if (klass == nullptr && manager != nullptr)
            klass = manager->FindClassInAssembly(script->GetScriptClassName().c_str(), script->GetNameSpace().c_str(),
                                                 WithoutExtension(script->GetAssemblyName()).c_str());
        if (klass == nullptr)
            return false;
        // Starts at the parent, because the exact class was already tried in the pass before. The
        // names are compared without a namespace.
        for (ScriptingClass* base = ScriptingClassGetParent(klass); base != nullptr; base = ScriptingClassGetParent(base))
        {
            const char* name = ScriptingClassGetName(base);
            if (name != nullptr && className == name)
                return true;
        }
        return false;
    }

    // A game object stands for its component of the reference's class; a script class names
    // the script component running it.
    bool Adapt(Object& target, const std::string& className, const Json& value, SInt32& instanceID, std::string& error)
    {
        // The elements of a script's array of engine objects refer to any object; the array's
        // own element class decides what enters it when the level is read.
        if (className == "Object")
        {
            instanceID = target.GetInstanceID();
            return true;
        }
        // A positive ID means an engine class; other names are taken for script classes and
        // handled at the end.
        const int classID = Object::StringToClassID(className);
        if (classID > 0)
        {
            if (target.IsDerivedFrom(classID))
            {
                instanceID = target.GetInstanceID();
                return true;
            }
            // A game object given for a component field stands for its component of that class, so
            // the path "Player" in a Transform field gives the player's transform.
            if (target.IsDerivedFrom(ClassID_GameObject) && IsDerivedFromClass(classID, ClassID_Component))
            {
                Component* component = static_cast<GameObject&>(target).FindComponentDerivedFrom(classID);
                if (component != nullptr)
                {
                    instanceID = component->GetInstanceID();
                    return true;
                }
                error = "the game object " + JsonText(value) + " has no " + className;
                return false;
            }
            error = JsonText(value) + " is a " + std::string(target.GetClassName()) + ", not a " + className;
            return false;
        }
        // A script's own class, or failing that a script class derived from it (a field of a
        // base class links the object's component of a subclass); the exact class wins.
        GameObject* go = target.IsDerivedFrom(ClassID_GameObject) ? static_cast<GameObject*>(&target) : nullptr;
        // All components are tried for the exact class before any is tried for a derived one. With
        // an EnemyBoss before an Enemy on the same object, a field of class Enemy therefore gets
        // the Enemy.
        for (int pass = 0; pass < 2; ++pass)
        {
            const bool derived = pass == 1;
            if (go != nullptr)
                for (int i = 0; i < go->GetComponentCount(); ++i)
                {
                    Component& component = go->GetComponentAtIndex(i);
                    if (component.IsDerivedFrom(ClassID_MonoBehaviour) &&
                        ScriptIsOfClass(static_cast<MonoBehaviour&>(component), className, derived))
                    {
                        instanceID = component.GetInstanceID();
                        return true;
                    }
                }
            // Covers a target that is itself a script object, such as a script-defined asset.
            if (target.IsDerivedFrom(ClassID_MonoBehaviour) && ScriptIsOfClass(static_cast<MonoBehaviour&>(target), className, derived))
            {
                instanceID = target.GetInstanceID();
                return true;
            }
        }
        error = JsonText(value) + " has no script '" + className + "'";
        return false;
    }

    bool CreateObject(const Json& entry, int listLine)
    {
        if (!entry.is_object())
            return Fail(listLine, "a game object is a JSON object");
        const int line = JsonObjectLine(entry);
        static const std::set<std::string> known = {"name", "parent", "layer", "tag", "active", "components"};
        for (Json::const_iterator item = entry.begin(); item != entry.end(); ++item)
            if (!IsJsonLineKey(item.key()) && known.count(item.key()) == 0)
                return Fail(JsonKeyLine(entry, item.key()), "unknown key '" + item.key() + "' of a game object");
        Json::const_iterator name = entry.find("name");
        // A slash in a name would make it look like a path: "A/B" could then mean an object of
        // that name or B under A.
        if (name == entry.end() || !name->is_string() || name->get<std::string>().empty() ||
            name->get<std::string>().find('/') != std::string::npos)
            return Fail(line, "a game object needs a \"name\" (a string without '/')");
        Entry made;
        made.json = &entry;
        made.line = line;
        Json::const_iterator parent = entry.find("parent");
        if (parent != entry.end() && !parent->is_null())
        {
            if (!parent->is_string())
                return Fail(JsonKeyLine(entry, "parent"), "\"parent\" is the path of an earlier game object");
            made.parent = parent->get<std::string>();
            // Requiring an earlier parent rules out cycles and means that the parent's path is
            // complete when the child's is put together.
            if (m_ByPath.count(made.parent) == 0)
                return Fail(JsonKeyLine(entry, "parent"), "no earlier game object '" + made.parent + "' in " + m_File);
            made.path = made.parent + "/" + name->get<std::string>();
        }
        else
            made.path = name->get<std::string>();
        // Paths are the only way to name a game object, so two equal siblings could not be told
        // apart by a reference.
        if (m_ByPath.count(made.path) != 0)
            return Fail(line, "a second game object '" + made.path + "'");
        made.go = m_Owner.m_Builder->CreateGameObject(m_Objects, name->get<std::string>());
        if (made.go == nullptr)
            return Fail(line, "the game object could not be made");
        m_ByPath[made.path] = made.go;
        if (made.parent.empty())
            m_Roots.push_back(made.go);

        Json::const_iterator components = entry.find("components");
        if (components != entry.end())
        {
            if (!components->is_array())
                return Fail(JsonKeyLine(entry, "components"), "\"components\" is a list");
            for (const Json& component : *components)
            {
                Object* object = CreateComponent(made, component, JsonKeyLine(entry, "components"));
                if (object == nullptr)
                    return false;
                // The JSON entry is kept with its object, because the fields are set only in a
                // later pass.
                made.components.push_back(std::make_pair(&component, object));
            }
        }
        m_Entries.push_back(made);
        return true;
    }

    Object* CreateComponent(Entry& entry, const Json& component, int listLine)
    {
        if (!component.is_object())
        {
            Fail(listLine, "a component is a JSON object");
            return nullptr;
        }
        const int line = JsonObjectLine(component);
        Json::const_iterator script = component.find("script");
        if (script != component.end())
        {
            if (!script->is_string())
            {
                Fail(JsonKeyLine(component, "script"), "\"script\" is a class name");
                return nullptr;
            }
            Json::const_iterator className = component.find("class");
            // Giving the class as well is allowed if it says the same; anything else contradicts
            // the script.
            if (className != component.end() && *className != "MonoBehaviour")
            {
                Fail(JsonKeyLine(component, "class"), "a script component has the class MonoBehaviour");
                return nullptr;
            }
            std::string error;
            // The script asset goes into the assets file and the component into the file of the
            // game objects.
            MonoScript* monoScript = m_Owner.FindScript(script->get<std::string>(), m_Assets, error);
            MonoBehaviour* behaviour =
                monoScript != nullptr ? m_Owner.m_Scripts->AddScriptComponent(m_Objects, *entry.go, *monoScript) : nullptr;
            if (behaviour == nullptr)
                Fail(JsonKeyLine(component, "script"),
                     entry.path + ": " + (error.empty() ? "the script component could not be made" : error));
            return behaviour;
        }
        Json::const_iterator className = component.find("class");
        if (className == component.end() || !className->is_string())
        {
            Fail(line, entry.path + ": a component needs a \"class\" or a \"script\"");
            return nullptr;
        }
        const std::string name = className->get<std::string>();
        const int classID = Object::StringToClassID(name);
        const ClassRecord* record = classID > 0 ? Object::GetClassRecord(classID) : nullptr;
        // Names that are unknown, not components or abstract get the same message, as none of them
        // can be attached to a game object.
        if (record == nullptr || !IsDerivedFromClass(classID, ClassID_Component) || record->isAbstract)
        {
            Fail(JsonKeyLine(component, "class"), entry.path + ": unknown component class '" + name + "'");
            return nullptr;
        }
        if (classID == ClassID_MonoBehaviour)
        {
            Fail(JsonKeyLine(component, "class"), entry.path + ": a MonoBehaviour names its \"script\"");
            return nullptr;
        }
        if (IsDerivedFromClass(classID, ClassID_Transform))
        {
            // The game object already has its transform, so an entry for it only names the fields
            // to set. Two entries would set the same object twice, the later one over the earlier.
            for (const std::pair<const Json*, Object*>& made : entry.components)
                if (made.second->IsDerivedFrom(ClassID_Transform))
                {
                    Fail(line, entry.path + ": a second Transform");
                    return nullptr;
                }
            return entry.go->QueryComponent<Transform>();
        }
        Object* object = m_Owner.m_Builder->CreateObject(m_Objects, classID);
        if (object == nullptr)
        {
            Fail(line, entry.path + ": the component '" + name + "' could not be made");
            return nullptr;
        }
        // The component is attached with its default values; SetFields fills it once the whole
        // document exists.
        entry.go->AttachComponentQuiet(static_cast<Component&>(*object));
        return object;
    }

    // Each transform's parent and children, as references by path.
    bool LinkParents()
    {
        std::map<std::string, Json> links;
        for (Entry& entry : m_Entries)
        {
            // For "A" with the child "A/B", A gets a null father and the child list ["A/B"], and
            // the child gets the father "A" and an empty list. ResolveReference turns these paths
            // into the transforms of the objects.
            Json& own = links[entry.path];
            own["m_Father"] = entry.parent.empty() ? Json(nullptr) : Json(entry.parent);
            // The list is made even when it stays empty, so an object without children has its
            // list written too; children already gathered are not overwritten.
            if (!own.contains("m_Children"))
                own["m_Children"] = Json::array();
            if (!entry.parent.empty())
            {
                Json& parent = links[entry.parent];
                if (!parent.contains("m_Children"))
                    parent["m_Children"] = Json::array();
                // Children are listed in the order of the document, which becomes their order
                // under the parent.
                parent["m_Children"].push_back(entry.path);
            }
        }
        for (Entry& entry : m_Entries)
        {
            Json& fields = links[entry.path];
            // A line record made by hand, so that a fault in the links is reported at the game
            // object. The escape ends after 01 because 'l' is no hexadecimal digit.
            fields["\x01line"] = entry.line;
            FieldError error;
            if (!SetObjectFields(*entry.go->QueryComponent<Transform>(), fields, {}, *this, error))
                return FailField(entry.line, entry.path + ": ", error);
        }
        return true;
    }

    bool SetFields(Entry& entry)
    {
        const Json& json = *entry.json;
        Json goFields = Json::object();
        goFields["\x01line"] = entry.line;
        // The documents use short keys, the object its own field names. These records carry the
        // line of "layer" over to "m_Layer" and so on, so a message names the line the value
        // stands on.
        goFields["\x01lines"] = Json::object();
        for (const char* key : {"layer", "tag", "active"})
            if (json.contains(key))
                goFields["\x01lines"][key == std::string("layer") ? "m_Layer" : key == std::string("tag") ? "m_Tag" : "m_IsActive"] =
                    JsonKeyLine(json, key);
        if (json.contains("layer"))
            goFields["m_Layer"] = json["layer"];
        if (json.contains("tag"))
        {
            // Tags are stored as numbers; a negative answer means that the name is not known.
            if (!json["tag"].is_string() || TagFromName(json["tag"].get<std::string>()) < 0)
                return Fail(JsonKeyLine(json, "tag"), entry.path + ": unknown tag " + JsonText(json["tag"]));
            goFields["m_Tag"] = TagFromName(json["tag"].get<std::string>());
        }
        // Objects are active unless the document says otherwise. The value is passed on unchecked,
        // as setting the field refuses anything but true or false.
        goFields["m_IsActive"] = json.contains("active") ? json["active"] : Json(true);
        FieldError error;
        if (!SetObjectFields(*entry.go, goFields, {}, *this, error))
            return FailField(error.line, entry.path + ": ", error);

        // These fields are set when objects are created and linked; a value here could contradict
        // the place the entry has in the document.
        static const std::set<std::string> reserved = {"m_GameObject", "m_Father", "m_Children", "m_Script"};
        for (const std::pair<const Json*, Object*>& component : entry.components)
        {
            const Json& fields = *component.first;
            for (Json::const_iterator item = fields.begin(); item != fields.end(); ++item)
                if (reserved.count(item.key()) != 0)
                    return Fail(JsonKeyLine(fields, item.key()),
                                entry.path + ": the field '" + item.key() + "' follows from the scene's structure");
            if (!SetObjectFields(*component.second, fields, {"class", "script"}, *this, error))
            {
                // A fault with a file of its own, from a generated value, is reported there and
                // not at the component that uses it.
                if (!error.file.empty())
                {
                    m_Owner.Error(error.file, error.line, error.message);
                    return false;
                }
                return FailField(error.line, entry.path + " (" + ComponentName(*component.second) + "): ", error);
            }
        }
        return true;
    }

    static bool HasMaterial(const Renderer* renderer)
    {
        // One material slot with a reference is enough. A null renderer, for an object that has
        // none, gives false.
        for (int i = 0; renderer != nullptr && i < renderer->GetMaterialCount(); ++i)
            if (renderer->GetMaterial(i).GetInstanceID() != 0)
                return true;
        return false;
    }

    // Text meshes and particles without a material draw nothing, and the player says nothing
    // of it.
    void WarnOfRenderersWithoutMaterial(const Entry& entry)
    {
        for (const std::pair<const Json*, Object*>& component : entry.components)
        {
            // These are warnings and do not change the result of Read; they point to the
            // component's entry.
            const int line = JsonObjectLine(*component.first);
            if (component.second->IsDerivedFrom(ClassID_TextMesh))
            {
                Component* renderer = entry.go->FindComponentDerivedFrom(ClassID_MeshRenderer);
                if (!HasMaterial(static_cast<Renderer*>(renderer)))
                    m_Owner.Warning(m_File, line,
                                    entry.path + ": a TextMesh without a material draws nothing; give the object a MeshRenderer "
                                                 "with its font's material, \"m_Materials\": [{\"asset\": <font>, "
                                                 "\"object\": \"material\"}] or [{\"builtin\": \"Arial\", \"object\": \"material\"}]");
            }
            else if (component.second->IsDerivedFrom(ClassID_ParticleSystemRenderer) &&
                     !HasMaterial(static_cast<Renderer*>(component.second)))
                m_Owner.Warning(m_File, line,
                                entry.path + ": a ParticleSystemRenderer without a material draws nothing; the built-in one "
                                             "is \"m_Materials\": [{\"builtin\": \"Default-Particle\"}]");
        }
    }

    static std::string ComponentName(Object& component)
    {
        if (component.IsDerivedFrom(ClassID_MonoBehaviour))
            return static_cast<MonoBehaviour&>(component).GetScriptClassName();
        return component.GetClassName();
    }

    // A level-wide object, such as the level's RenderSettings.
    bool CreateSetting(const Json& entry, int listLine)
    {
        if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string())
            return Fail(entry.is_object() ? JsonObjectLine(entry) : listLine, "a setting is an object with a \"class\"");
        const std::string name = entry["class"].get<std::string>();
        const int classID = Object::StringToClassID(name);
        const ClassRecord* record = classID > 0 ? Object::GetClassRecord(classID) : nullptr;
        // Components and game objects are refused because they belong under "objects", where they
        // get a path and an owner.
        if (record == nullptr || record->isAbstract || IsDerivedFromClass(classID, ClassID_Component) ||
            classID == ClassID_GameObject)
            return Fail(JsonKeyLine(entry, "class"), "unknown class '" + name + "'");
        Object* object = m_Owner.m_Builder->CreateObject(m_Objects, classID);
        if (object == nullptr)
            return Fail(JsonObjectLine(entry), "the object '" + name + "' could not be made");
        FieldError error;
        if (!SetObjectFields(*object, entry, {"class"}, *this, error))
            return FailField(error.line, name + ": ", error);
        return true;
    }

    Impl& m_Owner;
    std::string m_File;
    SerializedFileWriter& m_Objects;
    SerializedFileWriter& m_Assets;
    // In document order, so a parent always stands before its children.
    std::vector<Entry> m_Entries;
    // From the full path to the game object. It is filled while objects are created and is what
    // string references are looked up in.
    std::map<std::string, GameObject*> m_ByPath;
    // Objects without a parent, in document order; prefab imports require exactly one.
    std::vector<GameObject*> m_Roots;
};

bool ProjectBuilder::Impl::ImportLevel(int index)
{
    const std::string& file = m_Levels[size_t(index)];
    Json document;
    if (!ReadDocument(file, document))
        return false;
    // Level and shared file have the same index: the scene's own objects go into the first, and
    // the assets it is first to use into the second.
    SerializedFileWriter& level = m_Builder->GetLevelFile(index);
    SerializedFileWriter& shared = m_Builder->GetSharedAssetsFile(index);
    // The level's references into the shared file need this entry; it is added before any object
    // is written.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
    Document scene(*this, file, level, shared);
    return scene.Read(document, true);
}

bool ProjectBuilder::Impl::ImportResources()
{
    std::vector<std::string> files;
    if (!ListFiles("Resources", {}, files))
        return false;
    if (files.empty())
        return true;
    Object* managerObject = m_Builder->GetGlobalManager(ManagerContext::kResourceManager);
    if (managerObject == nullptr || !managerObject->IsDerivedFrom(ClassID_ResourceManager))
    {
        Error("Resources", 1, "the player has no resource manager");
        return false;
    }
    ResourceManager& manager = *static_cast<ResourceManager*>(managerObject);
    // Everything found here goes into one file of its own, apart from the levels' assets, because
    // it is loaded by name and not through a scene.
    SerializedFileWriter& resources = m_Builder->GetFile(kResourcesFileName);
    for (const std::string& file : files)
    {
        // Import settings go with their asset.
        if (Extension(file) == "import")
            continue;
        SInt32 id = 0;
        std::string error;
        if (!ImportAsset(file, resources, id, error))
        {
            // As for shaders, an empty error means that the asset has already reported its fault.
            if (!error.empty())
                Error(file, 1, error);
            return false;
        }
        // "Resources/UI/Icon.png" is entered as "ui/icon": without the folder and extension, and
        // in lower case.
        std::string name = WithoutExtension(file.substr(std::string("Resources/").size()));
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        manager.m_Container.insert(std::make_pair(name, PPtr<Object>(Object::FindLoadedObject(id))));
    }
    return true;
}

bool ProjectBuilder::Impl::ImportAsset(const std::string& path, SerializedFileWriter& requested, SInt32& instanceID,
                                       std::string& error)
{
    // The first import decides which file an asset lives in; later requests get the same ID
    // whatever file they name. Parts such as "<path>#texture" are found here too, even while their
    // owner is still being imported.
    std::map<std::string, SInt32>::const_iterator done = m_ImportedAssets.find(path);
    if (done != m_ImportedAssets.end())
    {
        instanceID = done->second;
        return true;
    }
    // "<asset>#<part>": an object made with an asset (a bitmap font's atlas, say) is there
    // once the asset was imported.
    const size_t hash = path.find('#');
    if (hash != std::string::npos)
    {
        // Importing the owner enters its parts in the map, so the second lookup below finds them.
        // Its own ID is not needed.
        SInt32 owner = 0;
        if (!ImportAsset(path.substr(0, hash), requested, owner, error))
            return false;
        done = m_ImportedAssets.find(path);
        if (done == m_ImportedAssets.end())
        {
            error = "the asset '" + path.substr(0, hash) + "' has no part '" + path.substr(hash + 1) + "'";
            return false;
        }
        instanceID = done->second;
        return true;
    }
    std::string absolute;
    if (!ProjectPath(path, absolute, error))
        return false;
    // Checked after the map of finished assets, so using an asset twice is fine and only an
    // unfinished one is a cycle, as when prefab A refers to B and B to A.
    if (m_Importing.count(path) != 0)
    {
        error = "the asset '" + path + "' refers to itself";
        return false;
    }
    // An asset under Resources/ always lives in the resources file.
    SerializedFileWriter& into = path.compare(0, 10, "Resources/") == 0 ? m_Builder->GetFile(kResourcesFileName) : requested;
    m_Importing.insert(path);
    // Comparing the count afterwards tells whether the importer has reported anything itself.
    const size_t errorsBefore = m_Errors.size();
    const std::string extension = Extension(path);
    bool ok;
    SInt32 id = 0;
    if (extension == "png" || extension == "jpg" || extension == "jpeg")
        ok = ImportTexture(path, absolute, into, id);
    else if (extension == "txt" || extension == "xml" || extension == "bytes" || extension == "csv")
        ok = ImportTextAsset(path, absolute, into, id);
    else if (extension == "mat" || extension == "asset")
        ok = ImportObjectAsset(path, into, id);
    else if (extension == "prefab")
        ok = ImportPrefab(path, into, id);
    else if (extension == "wav" || extension == "ogg" || extension == "mp3" || extension == "aif" || extension == "aiff" ||
             extension == "mod" || extension == "xm" || extension == "it" || extension == "s3m")
        ok = ImportSound(path, absolute, into, id);
    else if (extension == "ttf" || extension == "otf")
        ok = ImportFont(path, absolute, into, id);
    else if (extension == "mesh")
        ok = ImportMesh(path, into, id);
    else if (extension == "bmfont")
        ok = ImportBitmapFont(path, into, id);
    else if (extension == "shader")
        ok = ImportShader(path, absolute, into, id);
    else
    {
        // This branch leaves before the common clean-up below, so the path has to be taken out
        // here.
        m_Importing.erase(path);
        error = "the file '" + path + "' is of no asset kind the builder knows";
        return false;
    }
    m_Importing.erase(path);
    // With a fault already reported error stays empty, which tells the caller to add nothing;
    // otherwise a general message is given so that no failure goes without one.
    if (!ok)
    {
        // The asset's own file has the line of its fault; the reference adds none.
        if (m_Errors.size() == errorsBefore)
            error = "the asset '" + path + "' could not be imported";
        return false;
    }
    // Entered only after success, so no later reference gets the ID of a half-made asset.
    m_ImportedAssets[path] = id;
    instanceID = id;
    return true;
}

bool ProjectBuilder::Impl::ImportTexture(const std::string& path, const std::string& absolute, SerializedFileWriter& into,
                                         SInt32& id)
{
    std::string bytes;
    // An empty file is refused here with the unreadable ones.
    if (!ReadTextFile(absolute, bytes, true) || bytes.empty())
    {
        Error(path, 1, "the image cannot be read");
        return false;
    }
    // Import settings beside the image: "<image>.import".
    const std::string settingsPath = path + ".import";
    Json settings;
    // The settings are read before the texture is created, so a bad settings file leaves no object
    // behind.
    if (!ReadImportSettings(path, {"format", "mipmaps", "wrap", "filter", "readable", "aniso"}, settings))
        return false;

    Texture2D* texture = m_Builder->CreateObject<Texture2D>(into);
    if (texture == nullptr)
        return false;
    const UInt8* data = reinterpret_cast<const UInt8*>(bytes.data());
    UInt8* temporary = nullptr;
    // The contents decide, not the extension: PNG is tried first and then JPEG, so a JPEG image
    // named ".png" is accepted. The temporary buffer is freed after each attempt, whether it
    // succeeded or not.
    bool decoded = LoadPNGIntoTexture(*texture, data, bytes.size(), false, &temporary);
    FreeDecodeTemporary(&temporary);
    if (!decoded)
    {
        decoded = LoadJPEGIntoTexture(*texture, data, bytes.size(), false, &temporary);
        FreeDecodeTemporary(&temporary);
    }
    if (!decoded)
    {
        Error(path, 1, "the file is no PNG or JPEG image the builder can decode");
        return false;
    }
    texture->SetName(WithoutExtension(BaseName(path)).c_str());

    static const std::map<std::string, int> formats = {
        {"Alpha8", kTexFormatAlpha8}, {"ARGB4444", kTexFormatARGB4444}, {"RGB24", kTexFormatRGB24},
        {"RGBA32", kTexFormatRGBA32}, {"ARGB32", kTexFormatARGB32},     {"RGB565", kTexFormatRGB565},
        {"RGBA4444", kTexFormatRGBA4444}};
    // Without a setting the format the decoder chose is kept, and likewise for mipmaps below.
    int format = texture->GetTextureFormat();
    if (settings.contains("format"))
    {
        // A value that is no string takes the same way as an unknown name, so both end in one
        // message.
        std::map<std::string, int>::const_iterator found =
            settings["format"].is_string() ? formats.find(settings["format"].get<std::string>()) : formats.end();
        if (found == formats.end())
        {
            Error(settingsPath, JsonKeyLine(settings, "format"), "unknown texture format " + JsonText(settings["format"]));
            return false;
        }
        format = found->second;
    }
    bool mipmaps = texture->HasMipMap();
    if (settings.contains("mipmaps"))
    {
        if (!settings["mipmaps"].is_boolean())
        {
            Error(settingsPath, JsonKeyLine(settings, "mipmaps"), "\"mipmaps\" is true or false");
            return false;
        }
        mipmaps = settings["mipmaps"].get<bool>();
    }
    // The texture is made anew only if something differs; otherwise the decoded data is left as it
    // is.
    if (format != texture->GetTextureFormat() || mipmaps != texture->HasMipMap())
    {
        const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
        // The pixels have to be taken out as 32-bit colours before InitTexture sets up new
        // storage, and are then written back in the new format.
        texture->GetPixels32(0, pixels.data());
        if (!texture->InitTexture(width, height, format, mipmaps ? Texture2D::kMipmapMask : 0))
        {
            Error(settingsPath, 1, "the texture cannot take these settings");
            return false;
        }
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        if (mipmaps)
            texture->Apply(true, false);
    }

    // The rest are stored fields of the texture.
    Json fields = Json::object();
    fields["\x01line"] = 1;
    static const std::map<std::string, int> filters = {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}};
    static const std::map<std::string, int> wraps = {{"Repeat", 0}, {"Clamp", 1}};
    for (const std::pair<const char*, const std::map<std::string, int>*>& named :
         {std::make_pair("filter", &filters), std::make_pair("wrap", &wraps)})
    {
        if (!settings.contains(named.first))
            continue;
        // Names are turned into the stored numbers here: "Bilinear" becomes 1 in m_FilterMode and
        // "Clamp" becomes 1 in m_WrapMode.
        const Json& value = settings[named.first];
        std::map<std::string, int>::const_iterator found =
            value.is_string() ? named.second->find(value.get<std::string>()) : named.second->end();
        if (found == named.second->end())
        {
            Error(settingsPath, JsonKeyLine(settings, named.first), std::string("unknown ") + named.first + " " + JsonText(value));
            return false;
        }
        fields["m_TextureSettings"][named.first == std::string("filter") ? "m_FilterMode" : "m_WrapMode"] = found->second;
    }
    // The values of "aniso" and "readable" are passed on as written; SetObjectFields checks their
    // kind and range.
    if (settings.contains("aniso"))
        fields["m_TextureSettings"]["m_Aniso"] = settings["aniso"];
    if (settings.contains("readable"))
        fields["m_IsReadable"] = settings["readable"];
    NoReferences none;
    FieldError error;
    if (!SetObjectFields(*texture, fields, {}, none, error))
    {
        FieldFault(settingsPath, 1, "", error);
        return false;
    }
    id = texture->GetInstanceID();
    return true;
}

// A shader text that does not parse is refused here: written anyway, the player would find it
// by name and draw it with the default shader.
bool ProjectBuilder::Impl::ImportShader(const std::string& path, const std::string& absolute, SerializedFileWriter& into,
                                        SInt32& id)
{
    std::string text, message;
    if (!ReadTextFile(absolute, text, true))
    {
        Error(path, 1, "the shader cannot be read");
        return false;
    }
    int line = 0;
    // The check runs before any object is created and supplies the line of the fault.
    if (!CheckShaderText(text, line, message))
    {
        Error(path, line, message);
        return false;
    }
    // A null result here returns without a message of its own; ImportAsset then adds the general
    // one.
    Shader* shader = AddShaderFromText(*m_Builder, into, text);
    if (shader == nullptr)
        return false;
    id = shader->GetInstanceID();
    return true;
}

bool ProjectBuilder::Impl::ImportTextAsset(const std::string& path, const std::string& absolute, SerializedFileWriter& into,
                                           SInt32& id)
{
    std::string text;
    // Unlike an image or a sound, an empty text file is accepted.
    if (!ReadTextFile(absolute, text, true))
    {
        Error(path, 1, "the file cannot be read");
        return false;
    }
    Object* made = m_Builder->CreateObject(into, ClassID_TextAsset);
    if (made == nullptr)
        return false;
    TextAsset* asset = static_cast<TextAsset*>(made);
    asset->SetName(WithoutExtension(BaseName(path)).c_str());
    asset->SetScript(text, true);
    id = asset->GetInstanceID();
    return true;
}

bool ProjectBuilder::Impl::ReadImportSettings(const std::string& path, const std::set<std::string>& known, Json& settings)
{
    // Starts as an empty object, so that without a settings file callers can ask for keys in the
    // same way and find none.
    settings = Json::object();
    const std::string settingsPath = path + ".import";
    // Asks whether there is an entry at all, not whether it can be read: a settings file that is
    // there but unusable is an error, not a reason for defaults.
    if (ProjectEntryExists(settingsPath) && !ReadDocument(settingsPath, settings))
        return false;
    for (Json::const_iterator item = settings.begin(); item != settings.end(); ++item)
        if (!IsJsonLineKey(item.key()) && known.count(item.key()) == 0)
        {
            Error(settingsPath, JsonKeyLine(settings, item.key()), "unknown import setting '" + item.key() + "'");
            return false;
        }
    return true;
}

bool ProjectBuilder::Impl::ImportSound(const std::string& path, const std::string& absolute, SerializedFileWriter& into,
                                       SInt32& id)
{
    std::string bytes;
    if (!ReadTextFile(absolute, bytes, true) || bytes.empty())
    {
        Error(path, 1, "the sound cannot be read");
        return false;
    }
    Json settings;
    if (!ReadImportSettings(path, {"3d", "loadType"}, settings))
        return false;
    static const std::map<std::string, int> types = {
        {"wav", AudioKit::kTypeWAV}, {"ogg", AudioKit::kTypeOGGVORBIS}, {"mp3", AudioKit::kTypeMPEG},
        {"aif", AudioKit::kTypeAIFF}, {"aiff", AudioKit::kTypeAIFF},   {"mod", AudioKit::kTypeMOD},
        {"xm", AudioKit::kTypeXM},    {"it", AudioKit::kTypeIT},         {"s3m", AudioKit::kTypeS3M}};
    // The lookup cannot fail, because ImportAsset calls this method only for the extensions listed
    // above.
    const int type = types.at(Extension(path));
    const bool tracker = type == AudioKit::kTypeMOD || type == AudioKit::kTypeXM || type == AudioKit::kTypeIT || type == AudioKit::kTypeS3M;
    if (!DecodesAsSound(bytes, tracker))
    {
        Error(path, 1, "the file is no sound of its kind the builder can decode");
        return false;
    }
    static const std::map<std::string, int> loadTypes = {
        {"DecompressOnLoad", AudioClip::kDecompressOnLoad}, {"CompressedInMemory", AudioClip::kCompressedInMemory}};
    // Without settings a sound is decompressed on loading and is not a 3D sound.
    int loadType = AudioClip::kDecompressOnLoad;
    if (settings.contains("loadType"))
    {
        std::map<std::string, int>::const_iterator found =
            settings["loadType"].is_string() ? loadTypes.find(settings["loadType"].get<std::string>()) : loadTypes.end();
        if (found == loadTypes.end())
        {
            Error(path + ".import", JsonKeyLine(settings, "loadType"), "unknown load type " + JsonText(settings["loadType"]));
            return false;
        }
        loadType = found->second;
    }
    if (settings.contains("3d") && !settings["3d"].is_boolean())
    {
        Error(path + ".import", JsonKeyLine(settings, "3d"), "\"3d\" is true or false");
        return false;
    }
    Object* made = m_Builder->CreateObject(into, ClassID_AudioClip);
    if (made == nullptr)
        return false;
    AudioClip* clip = static_cast<AudioClip*>(made);
    clip->SetName(WithoutExtension(BaseName(path)).c_str());
    // The file's own bytes are stored, still encoded; the decoding above was only a test.
    clip->SetAudioData(std::vector<UInt8>(bytes.begin(), bytes.end()), type, loadType,
                       settings.contains("3d") && settings["3d"].get<bool>());
    id = clip->GetInstanceID();
    return true;
}

bool ProjectBuilder::Impl::ImportFont(const std::string& path, const std::string& absolute, SerializedFileWriter& into,
                                      SInt32& id)
{
    Json settings;
    if (!ReadImportSettings(path, {"size"}, settings))
        return false;
    // The size used without a setting. WholeNumberIn leaves it untouched unless the setting is
    // valid.
    int size = 16;
    if (settings.contains("size"))
    {
        if (!WholeNumberIn(settings["size"], 1, 500, size))
        {
            Error(path + ".import", JsonKeyLine(settings, "size"), "\"size\" is a whole number of points, 1 to 500");
            return false;
        }
    }
    const std::string name = WithoutExtension(BaseName(path));
    Font* font = AddFontFromFile(*m_Builder, into, absolute, size, name);
    if (font == nullptr)
    {
        Error(path, 1, "the file is no font the builder can read");
        return false;
    }
    // Drawn as the built-in font is: the built-in text shader over the font's glyph texture
    // (8-bit alpha, empty until glyphs are asked for).
    Texture2D* texture = m_Builder->CreateObject<Texture2D>(into);
    // One byte per pixel without mipmaps, so this first glyph texture takes 64 KiB.
    if (texture == nullptr || !texture->InitTexture(256, 256, kTexFormatAlpha8, 0))
        return false;
    texture->SetName(name.c_str());
    // The storage is cleared by hand so that no leftover bytes show up as parts of glyphs.
    std::memset(texture->GetRawImageData(), 0, texture->GetRawImageDataSize());
    font->SetTextureObject(PPtr<Object>(texture));
    SInt32 shader = 0;
    std::string error;
    // Without the built-in shader the font is still imported, only without a default material.
    if (ResolveBuiltin("GUI/Text Shader", shader, error))
    {
        Vireo::Material* material =
            AddMaterial(*m_Builder, into, static_cast<Shader*>(Object::FindLoadedObject(shader)), name);
        if (material == nullptr)
            return false;
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        font->SetDefaultMaterial(PPtr<Object>(material));
    }
    id = font->GetInstanceID();
    return true;
}

namespace
{
    // A list of points of `size` numbers each; false with a message otherwise.
    template<class Point>
    bool ReadPoints(const Json& document, const char* key, int size, std::vector<Point>& out, std::string& error)
    {
        // A missing list is no fault at this point: out stays empty, and the caller decides
        // whether it was required.
        out.clear();
        Json::const_iterator list = document.find(key);
        if (list == document.end())
            return true;
        if (!list->is_array())
        {
            error = std::string("\"") + key + "\" is a list of points";
            return false;
        }
        for (const Json& point : *list)
        {
            if (!point.is_array() || int(point.size()) != size)
            {
                error = std::string("each of \"") + key + "\" is a list of " + std::to_string(size) + " numbers";
                return false;
            }
            // Room for three numbers, so size may be at most 3.
            float values[3] = {0, 0, 0};
            for (int i = 0; i < size; ++i)
            {
                if (!point[size_t(i)].is_number())
                {
                    error = std::string("each of \"") + key + "\" is a list of " + std::to_string(size) + " numbers";
                    return false;
                }
                const double number = point[size_t(i)].get<double>();
                // A number such as 1e39 is valid JSON but no finite float, so it is refused before
                // the conversion.
                if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
                {
                    error = std::string("the number ") + JsonText(point[size_t(i)]) + " of \"" + key + "\" is out of the range of 'float'";
                    return false;
                }
                values[i] = point[size_t(i)].get<float>();
            }
            Point made;
            // Copies the numbers over the point as raw bytes, so Point has to be made of exactly
            // size floats; that is Vector3f with 3 and Vector2f with 2.
            std::memcpy(&made, values, sizeof(Point));
            out.push_back(made);
        }
        return true;
    }
}

// A mesh as a JSON document: "vertices" ([x, y, z] each), "triangles" (vertex indices, three a
// triangle), and optionally "normals" (one a vertex; worked out when left out) and "uv".
bool ProjectBuilder::Impl::ImportMesh(const std::string& path, SerializedFileWriter& into, SInt32& id)
{
    Json document;
    if (!ReadDocument(path, document))
        return false;
    static const std::set<std::string> known = {"vertices", "normals", "uv", "triangles"};
    for (Json::const_iterator item = document.begin(); item != document.end(); ++item)
        if (!IsJsonLineKey(item.key()) && known.count(item.key()) == 0)
        {
            Error(path, JsonKeyLine(document, item.key()), "unknown key '" + item.key() + "' of a mesh");
            return false;
        }
    std::vector<Vector3f> vertices, normals;
    std::vector<Vector2f> uv;
    std::string error;
    // The lists are read while this braced list is built, and its elements are evaluated from left
    // to right. After a first fault the later reads are skipped through error.empty(), and the
    // loop reports the first entry that failed.
    for (const std::pair<const char*, bool>& read :
         {std::make_pair("vertices", ReadPoints(document, "vertices", 3, vertices, error)),
          std::make_pair("normals", error.empty() && ReadPoints(document, "normals", 3, normals, error)),
          std::make_pair("uv", error.empty() && ReadPoints(document, "uv", 2, uv, error))})
        if (!read.second)
        {
            Error(path, JsonKeyLine(document, read.first), error.empty() ? "not a list of points" : error);
            return false;
        }
    if (vertices.empty())
    {
        Error(path, JsonKeyLine(document, "vertices"), "a mesh needs \"vertices\"");
        return false;
    }
    // Normals and uv may be left out, but if given they must match the vertices one to one.
    if ((!normals.empty() && normals.size() != vertices.size()) || (!uv.empty() && uv.size() != vertices.size()))
    {
        Error(path, JsonKeyLine(document, normals.size() != vertices.size() ? "normals" : "uv"),
              "a mesh has one normal and one uv per vertex");
        return false;
    }
    std::vector<UInt32> triangles;
    Json::const_iterator list = document.find("triangles");
    const int trianglesLine = JsonKeyLine(document, "triangles");
    if (list == document.end() || !list->is_array() || list->empty() || list->size() % 3 != 0)
    {
        Error(path, trianglesLine, "\"triangles\" is a list of vertex indices, three a triangle");
        return false;
    }
    for (const Json& index : *list)
    {
        // Only unsigned integers pass, which rules out negative and fractional indices. With 4
        // vertices the valid indices are 0 to 3.
        if (!index.is_number_unsigned() || index.get<UInt64>() >= vertices.size())
        {
            Error(path, trianglesLine, "the triangle index " + JsonText(index) + " names no vertex");
            return false;
        }
        triangles.push_back(UInt32(index.get<UInt64>()));
    }
    Mesh* mesh = m_Builder->CreateObject<Mesh>(into);
    if (mesh == nullptr)
        return false;
    mesh->SetName(WithoutExtension(BaseName(path)).c_str());
    mesh->SetVertices(vertices.data(), vertices.size());
    if (!uv.empty())
        mesh->SetUv(0, uv.data(), uv.size());
    // The indices have to be set before the normals are worked out, since those are derived from
    // the triangles.
    mesh->SetIndices(triangles.data(), UInt32(triangles.size()), 0, kTopologyTriangles);
    if (normals.empty())
        mesh->RecalculateNormals();
    else
        mesh->SetNormals(normals.data(), normals.size());
    // The bounds are not part of the document, so they are worked out from the vertices set above.
    mesh->RecalculateBounds();
    id = mesh->GetInstanceID();
    return true;
}

// A material or any other asset described by its class and fields.
bool ProjectBuilder::Impl::ImportObjectAsset(const std::string& path, SerializedFileWriter& into, SInt32& id)
{
    Json document;
    if (!ReadDocument(path, document))
        return false;
    // An ".asset" document with "script" describes an instance of a script class and takes its own
    // way; a ".mat" file is always an engine object.
    if (Extension(path) == "asset" && document.contains("script"))
        return ImportScriptAsset(path, document, into, id);
    // Only ".mat" has a class by default. An ".asset" without "class" keeps an empty name and is
    // refused below as unknown.
    std::string name = Extension(path) == "mat" ? "Material" : std::string();
    if (document.contains("class"))
        name = document["class"].is_string() ? document["class"].get<std::string>() : std::string("?");
    const int classID = Object::StringToClassID(name);
    const ClassRecord* record = classID > 0 ? Object::GetClassRecord(classID) : nullptr;
    // Components and game objects need a scene or prefab around them, and global managers are set
    // through the project's settings, so none of them can be an asset.
    if (record == nullptr || record->isAbstract || IsDerivedFromClass(classID, ClassID_Component) ||
        classID == ClassID_GameObject || IsDerivedFromClass(classID, ClassID_GameManager))
    {
        Error(path, JsonKeyLine(document, "class"), "unknown asset class '" + name + "'");
        return false;
    }
    Object* object = m_Builder->CreateObject(into, classID);
    if (object == nullptr)
        return false;
    object->SetName(WithoutExtension(BaseName(path)).c_str());
    // Serves only to resolve references. It holds no game objects, so a plain path finds nothing
    // in it, while {"asset": ...} and {"builtin": ...} work.
    Document references(*this, path, into, into);
    FieldError error;
    if (!SetObjectFields(*object, document, {"class"}, references, error))
    {
        FieldFault(path, error.line, name + ": ", error);
        return false;
    }
    id = object->GetInstanceID();
    return true;
}

// A script-defined asset: {"script": class, field: value, ...}, the class a ScriptableObject of
// the game's scripts, its fields set by name as a script component's are. It is stored as a
// script object with no game object, which the player loads as the class's instance.
bool ProjectBuilder::Impl::ImportScriptAsset(const std::string& path, const Json& document, SerializedFileWriter& into, SInt32& id)
{
    const int line = JsonKeyLine(document, "script");
    if (!document["script"].is_string())
    {
        Error(path, line, "\"script\" is a class name");
        return false;
    }
    if (document.contains("class"))
    {
        Error(path, JsonKeyLine(document, "class"), "a script-defined asset names its \"script\" only");
        return false;
    }
    const std::string className = document["script"].get<std::string>();
    // The script builder exists only after Build has made it, and the class lists below come from
    // it.
    if (m_Scripts == nullptr)
    {
        Error(path, line, "the project has no scripts for the asset class '" + className + "'");
        return false;
    }
    // Only ScriptableObject classes make assets; a MonoBehaviour needs a game object.
    std::vector<std::string> assemblies = m_Libraries;
    // The same order as in FindScript, the game before the libraries.
    if (!m_ScriptFiles.empty())
        assemblies.insert(assemblies.begin(), kGameAssembly);
    bool scriptable = false;
    for (const std::string& assembly : assemblies)
    {
        const std::vector<std::string> classes = m_Scripts->ListScriptableObjectClasses(assembly);
        scriptable = scriptable || std::find(classes.begin(), classes.end(), className) != classes.end();
    }
    if (!scriptable)
    {
        Error(path, line, "no ScriptableObject class '" + className + "' in the game's scripts");
        return false;
    }
    std::string error;
    // The script goes into the first level's shared file and not into the asset's, whatever file
    // the asset was asked for in.
    MonoScript* script = FindScript(className, m_Builder->GetSharedAssetsFile(0), error);
    if (script == nullptr)
    {
        Error(path, line, error);
        return false;
    }
    MonoBehaviour* object = m_Builder->CreateObject<MonoBehaviour>(into);
    if (object == nullptr)
        return false;
    // The script has to be set before the instance is asked for and the fields are filled, as it
    // names the class that decides which fields there are.
    object->SetScript(PPtr<MonoScript>(script));
    if (object->GetInstance() == nullptr)
    {
        Error(path, line, "the asset class '" + className + "' could not be made");
        return false;
    }
    object->SetName(WithoutExtension(BaseName(path)).c_str());
    Document references(*this, path, into, into);
    FieldError fieldError;
    // "script" is passed over because it has been dealt with here; every other key must be a field
    // of the class.
    if (!SetObjectFields(*object, document, {"script"}, references, fieldError))
    {
        FieldFault(path, fieldError.line, className + ": ", fieldError);
        return false;
    }
    id = object->GetInstanceID();
    return true;
}

// A widget-kit typeface rendered from a font file: the descriptor names the font ("builtin"
// for the engine's built-in font, else a project path), the pixel size, the characters beyond
// printable ASCII, the texture width and the shader. The glyph texture and its material are
// assets of their own ("<path>#texture", "<path>#material"); the descriptor imports as the
// prefab of a game object with the typeface and its glyph table.
bool ProjectBuilder::Impl::ImportBitmapFont(const std::string& path, SerializedFileWriter& into, SInt32& id)
{
    Json document;
    if (!ReadDocument(path, document))
        return false;
    for (const char* key : {"font", "shader"})
        if (!document.contains(key) || !document[key].is_string())
        {
            Error(path, 1, std::string("\"") + key + "\" is the path of a file");
            return false;
        }
    int size = 0, width = 256;
    // A document without "size" passes a null value, which is refused, so the size is required.
    // The width is optional and stays at 256.
    if (!WholeNumberIn(document.contains("size") ? document["size"] : Json(), 4, 128, size) ||
        (document.contains("textureWidth") && !WholeNumberIn(document["textureWidth"], 16, 2048, width)))
    {
        Error(path, JsonKeyLine(document, "size"), "\"size\" is 4 to 128 pixels and \"textureWidth\" 16 to 2048");
        return false;
    }
    // Glyphs drawn at their own size read well sampled as points; "bilinear" for a font drawn
    // somewhat larger or smaller than it is rendered.
    int filterMode = 0;
    if (document.contains("filter"))
    {
        const Json& filter = document["filter"];
        if (!filter.is_string() || (filter.get<std::string>() != "point" && filter.get<std::string>() != "bilinear"))
        {
            Error(path, JsonKeyLine(document, "filter"), "\"filter\" is \"point\" or \"bilinear\"");
            return false;
        }
        filterMode = filter.get<std::string>() == "bilinear" ? 1 : 0;
    }
    std::string fontFile = document["font"].get<std::string>();
    std::string message;
    // The word "builtin" stands for the engine's font file, which lies outside the project and so
    // does not go through ProjectPath.
    if (fontFile == "builtin")
        fontFile = GetBuiltinFontFile();
    else if (!ProjectPath(document["font"].get<std::string>(), fontFile, message))
    {
        Error(path, JsonKeyLine(document, "font"), message);
        return false;
    }
    std::vector<int> codes;
    // Codes 32 to 126 are always rendered, and "characters" only adds to them.
    for (int c = 32; c < 127; ++c)
        codes.push_back(c);
    if (document.contains("characters") && document["characters"].is_string())
    {
        // UTF-8 of up to three bytes: the codes the kit's glyph table holds are UTF-16 units.
        const std::string extra = document["characters"].get<std::string>();
        for (size_t i = 0; i < extra.size();)
        {
            const unsigned char b = static_cast<unsigned char>(extra[i]);
            int code = b, length = 1;
            // The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC. The length checks keep a
            // sequence cut off at the end from reading past the text.
            if (b >= 0xE0 && i + 2 < extra.size())
            {
                code = ((b & 0x0F) << 12) | ((extra[i + 1] & 0x3F) << 6) | (extra[i + 2] & 0x3F);
                length = 3;
            }
            else if (b >= 0xC0 && i + 1 < extra.size())
            {
                // The bytes C3 A9 give 0xC0 | 0x29 = 0xE9.
                code = ((b & 0x1F) << 6) | (extra[i + 1] & 0x3F);
                length = 2;
            }
            // Characters given twice, or already among the ASCII ones, are rendered only once.
            if (std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
            i += size_t(length);
        }
    }
    BitmapFontImage image;
    if (!RenderBitmapFont(fontFile, size, codes, width, image, message))
    {
        Error(path, 1, message);
        return false;
    }

    const std::string name = WithoutExtension(BaseName(path));
    Texture2D* texture = m_Builder->CreateObject<Texture2D>(into);
    if (texture == nullptr || !texture->InitTexture(image.width, image.height, kTexFormatRGBA32, 0))
        return false;
    // Texture rows go from the bottom up; the glyph rectangles count from the top.
    std::vector<ColorRGBA32> pixels(size_t(image.width) * size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // With an image 256 rows high, texture row 0 takes image row 255 and row 255 takes
            // image row 0. The 4 is the number of bytes per pixel.
            const unsigned char* p = &image.rgba[(size_t(image.height - 1 - y) * size_t(image.width) + size_t(x)) * 4];
            pixels[size_t(y) * size_t(image.width) + size_t(x)] = ColorRGBA32(p[0], p[1], p[2], p[3]);
        }
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    texture->SetName((name + " Glyphs").c_str());
    Json textureFields = Json::object();
    textureFields["\x01line"] = 1;
    textureFields["m_TextureSettings"]["m_FilterMode"] = filterMode;
    // Wrap mode 1 is the value ImportTexture writes for "Clamp"; with it glyphs at the edge do not
    // pick up colour from the opposite side.
    textureFields["m_TextureSettings"]["m_WrapMode"] = 1;
    NoReferences none;
    FieldError fieldError;
    if (!SetObjectFields(*texture, textureFields, {}, none, fieldError))
    {
        FieldFault(path, 1, "", fieldError);
        return false;
    }
    // Entered while the font itself is still being imported, because the material below refers to
    // the texture by this name and finds it in the map before the check for cycles.
    m_ImportedAssets[path + "#texture"] = texture->GetInstanceID();

    Vireo::Material* material = m_Builder->CreateObject<Vireo::Material>(into);
    if (material == nullptr)
        return false;
    material->SetName((name + " Glyphs").c_str());
    Json materialFields = Json::object();
    materialFields["\x01line"] = 1;
    materialFields["m_Shader"]["asset"] = document["shader"];
    // The texture slots are a map with names as keys, so the object given here replaces the slots
    // the new material had with this single one.
    Json& mainTex = materialFields["m_SavedProperties"]["m_TexEnvs"]["_MainTex"];
    mainTex["m_Texture"]["asset"] = path + "#texture";
    mainTex["m_Scale"] = Json::array({1, 1});
    mainTex["m_Offset"] = Json::array({0, 0});
    Document materialReferences(*this, path, into, into);
    if (!SetObjectFields(*material, materialFields, {}, materialReferences, fieldError))
    {
        FieldFault(path, fieldError.line, "the glyph material: ", fieldError);
        return false;
    }
    // Lets the prefabs below refer to the material by path, as a project's own documents can.
    m_ImportedAssets[path + "#material"] = material->GetInstanceID();

    Json glyphs = Json::array();
    for (const BitmapFontGlyph& g : image.glyphs)
    {
        Json glyph = {{"Code", g.code}, {"TexX", g.x}, {"TexY", g.y}, {"PixelWidth", g.width}, {"PixelHeight", g.height},
                      {"DrawOffsetX", g.offsetX}, {"DrawOffsetY", g.offsetY}, {"PenAdvance", g.advance}, {"ChannelMask", 0}};
        // The key is left out for a glyph without kerning, so the field keeps its default value.
        if (!g.kerning.empty())
            glyph["KerningPairs"] = g.kerning;
        glyphs.push_back(glyph);
    }
    // Both typefaces are made from this one table; the atlas version adds a sprite name to its own
    // copy.
    Json table = {{"Glyphs", glyphs}, {"FontSize", image.fontSize}, {"Baseline", image.baseline},
                  {"TextureWidth", image.width}, {"TextureHeight", image.height}};

    // With "atlas": the glyph texture is also the sprite "Glyphs" of an atlas ("<path>#atlas"),
    // drawn by a second typeface ("<path>#atlas-face") whose inline sprites are the given
    // sequences, each drawn as the sprite of the named glyph's rectangle.
    if (document.contains("atlas") && document["atlas"].is_object())
    {
        const Json& atlasSettings = document["atlas"];
        // The first sprite covers the whole texture. Its rectangles are lists of four numbers,
        // which the field setting accepts for a structure of four plain values.
        Json sprites = Json::array({Json{{"EntryName", "Glyphs"}, {"OuterRect", {0, 0, image.width, image.height}},
                                         {"InnerRect", {0, 0, image.width, image.height}}}});
        Json inlineSprites = Json::array();
        if (atlasSettings.contains("inline") && atlasSettings["inline"].is_object())
            for (auto entry = atlasSettings["inline"].begin(); entry != atlasSettings["inline"].end(); ++entry)
            {
                // The reader's line marks are no sequences.
                if (!entry.key().empty() && entry.key()[0] == '\x01')
                    continue;
                const std::string glyphName = entry.value().is_string() ? entry.value().get<std::string>() : std::string();
                const BitmapFontGlyph* found = nullptr;
                // Only a name of a single byte can match, so inline sprites are limited to glyphs
                // whose code fits in one character of the string.
                for (const BitmapFontGlyph& g : image.glyphs)
                    if (glyphName.size() == 1 && g.code == static_cast<unsigned char>(glyphName[0]))
                        found = &g;
                if (found == nullptr)
                {
                    Error(path, JsonKeyLine(document, "atlas"), "the inline sprite '" + entry.key() + "' names no glyph of the font");
                    return false;
                }
                const std::string spriteName = "Glyph " + glyphName;
                sprites.push_back({{"EntryName", spriteName}, {"OuterRect", {found->x, found->y, found->width, found->height}},
                                   {"InnerRect", {found->x, found->y, found->width, found->height}}});
                inlineSprites.push_back({{"charSequence", entry.key()}, {"AtlasSpriteName", spriteName}});
            }
        Json atlas = {{"script", "UISpriteAtlas"}, {"atlasMaterial", {{"asset", path + "#material"}}}, {"sprites", sprites}};
        // A document is built in memory and read like a prefab file, so it passes the same checks.
        // The explicit Json and Json::array calls keep a list with one object in it a list, which
        // nested braces alone could turn into something else.
        Json atlasDocument = {{"objects", Json::array({Json{{"name", name + " Atlas"}, {"components", Json::array({atlas})}}})}};
        Document atlasPrefab(*this, path, into, into);
        if (!atlasPrefab.Read(atlasDocument, false) || atlasPrefab.GetRootCount() != 1)
            return false;
        // Has to be entered before the face is read, since its "sourceAtlas" refers to this name.
        m_ImportedAssets[path + "#atlas"] = atlasPrefab.GetRoot()->GetInstanceID();
        // A copy, so that the plain typeface made further down does not get the atlas sprite's
        // name.
        Json atlasTable = table;
        atlasTable["AtlasSpriteName"] = "Glyphs";
        Json atlasFace = {{"script", "UITypeface"}, {"sourceAtlas", {{"asset", path + "#atlas"}}}, {"glyphTable", atlasTable},
                          {"inlineSprites", inlineSprites}};
        Json faceDocument = {{"objects", Json::array({Json{{"name", name + " Atlas Face"}, {"components", Json::array({atlasFace})}}})}};
        Document facePrefab(*this, path, into, into);
        if (!facePrefab.Read(faceDocument, false) || facePrefab.GetRootCount() != 1)
            return false;
        m_ImportedAssets[path + "#atlas-face"] = facePrefab.GetRoot()->GetInstanceID();
    }
    Json typeface = {{"script", "UITypeface"}, {"glyphMaterial", {{"asset", path + "#material"}}}, {"glyphTable", table}};
    Json prefabDocument = {{"objects", Json::array({Json{{"name", name}, {"components", Json::array({typeface})}}})}};
    Document prefab(*this, path, into, into);
    if (!prefab.Read(prefabDocument, false) || prefab.GetRootCount() != 1)
        return false;
    // The asset itself stands for the plain typeface; the atlas and its face can be reached only
    // by their "#" names.
    id = prefab.GetRoot()->GetInstanceID();
    return true;
}

bool ProjectBuilder::Impl::ImportPrefab(const std::string& path, SerializedFileWriter& into, SInt32& id)
{
    Json document;
    if (!ReadDocument(path, document))
        return false;
    // A prefab keeps its objects and the assets it is first to use in the same file.
    Document prefab(*this, path, into, into);
    if (!prefab.Read(document, false))
        return false;
    // References to a prefab answer its root, so there has to be exactly one; a document with no
    // objects is refused here too.
    if (prefab.GetRootCount() != 1)
    {
        Error(path, 1, "a prefab has one root game object");
        return false;
    }
    id = prefab.GetRoot()->GetInstanceID();
    return true;
}

bool ProjectBuilder::Impl::ResolveBuiltin(const std::string& name, SInt32& instanceID, std::string& error)
{
    std::string objectName = name;
    for (const auto& primitive : kPrimitiveNames)
        if (name == primitive[0])
            objectName = primitive[1];
    Object* mapperObject = m_Builder->GetGlobalManager(ManagerContext::kScriptMapper);
    // Shaders are looked for first and by the name as given, so a shader wins over a mesh, font or
    // material of the same name.
    if (mapperObject != nullptr && mapperObject->IsDerivedFrom(ClassID_ScriptMapper))
        if (Shader* shader = static_cast<ScriptMapper*>(mapperObject)->FindShader(name))
        {
            instanceID = shader->GetInstanceID();
            return true;
        }
    // The built-in resource file's other objects by name: the meshes, the font, its material.
    for (int classID : {int(ClassID_Mesh), int(ClassID_Font), int(ClassID_Material)})
    {
        // All loaded objects of the class are gathered, including those of the project, so the
        // location check below is needed to keep to the built-in file.
        std::vector<int> ids;
        Object::FindAllDerivedObjects(classID, &ids, true);
        for (int candidate : ids)
        {
            const ObjectLocations::Location* location = m_Builder->GetLocations().Find(candidate);
            Object* object = Object::FindLoadedObject(candidate);
            // A project mesh that is also called "New-Sphere" is passed over, because its location
            // names another file.
            if (location != nullptr && location->pathName == kDefaultResourceFile && object != nullptr &&
                objectName == object->GetName())
            {
                instanceID = candidate;
                return true;
            }
        }
    }
    error = "no built-in asset '" + name + "'";
    return false;
}

MonoScript* ProjectBuilder::Impl::FindScript(const std::string& fullName, SerializedFileWriter& into, std::string& error)
{
    // into matters only for the first request of a class; afterwards the script stays in the file
    // it was first put in.
    std::map<std::string, MonoScript*>::const_iterator done = m_ScriptsByClass.find(fullName);
    if (done != m_ScriptsByClass.end())
        return done->second;
    // "Game.UI.Menu" is split at the last dot into the namespace "Game.UI" and the class "Menu"; a
    // name without a dot has no namespace.
    const size_t dot = fullName.find_last_of('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string className = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    Object* managerObject = m_Builder->GetGlobalManager(ManagerContext::kMonoManager);
    MonoManager* manager = managerObject != nullptr && managerObject->IsDerivedFrom(ClassID_MonoManager)
                               ? static_cast<MonoManager*>(managerObject)
                               : nullptr;
    // The first assembly that has the class wins, so a class of the game hides one with the same
    // full name in a library.
    for (const std::string& assembly : m_Assemblies)
    {
        if (manager == nullptr ||
            manager->FindClassInAssembly(className.c_str(), nameSpace.c_str(), WithoutExtension(assembly).c_str()) == nullptr)
            continue;
        MonoScript* script = m_Scripts->AddScript(into, className, nameSpace, assembly);
        // Only a script that was made is remembered. A null result is handed back without a
        // message in error, and callers then supply a text of their own or pass on the empty one.
        if (script != nullptr)
            m_ScriptsByClass[fullName] = script;
        return script;
    }
    error = "no script class '" + fullName + "' in the game's scripts";
    return nullptr;
}

// The implementation writes straight into this object's error list, so faults can be read from it
// after a call that returned false.
ProjectBuilder::ProjectBuilder(const std::string& projectFolder, const std::string& dataFolder, const ProjectToolPaths& tools)
    : m_Impl(new Impl(projectFolder, dataFolder, tools, m_Errors))
{
}

ProjectBuilder::~ProjectBuilder()
{
}

bool ProjectBuilder::Prepare(bool& upToDate)
{
    return m_Impl->Prepare(upToDate);
}

bool ProjectBuilder::Build()
{
    // To be called only after Prepare returned true and did not answer up to date.
    return m_Impl->Build();
}

const std::vector<std::string>& ProjectBuilder::GetWarnings() const
{
    // The list belongs to the implementation, so the reference is good as long as the builder. It
    // can hold entries after a successful build.
    return m_Impl->m_Warnings;
}

ProjectToolPaths GetBuildToolPaths()
{
    ProjectToolPaths paths;
    // These paths are macros fixed when the builder is compiled, so they are the same for every
    // project it builds.
    paths.compiler = VIREO_PROJECT_COMPILER;
    paths.classLibraries = VIREO_PROJECT_CLASS_LIBRARIES;
    paths.managedFolder = VIREO_PROJECT_MANAGED_FOLDER;
    return paths;
}

const char* ProjectBuilder::GameAssemblyName()
{
    return kGameAssembly;
}
