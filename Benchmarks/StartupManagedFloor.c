/* The start-up benchmark's managed floor: what loading a game's assemblies costs a bare embedded
   runtime. It starts the runtime over the given Managed folder as the player does (its folders,
   its configuration, the root domain), loads each named assembly from that folder the way the
   player does (the file read into memory, an image opened from the bytes, the assembly loaded
   from the image), looks up one class in each, then prints the line the benchmark waits for
   and shuts the runtime down.

   usage: StartupManagedFloor <managed folder> <assembly>:<namespace.class> ... */
#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/mono-config.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* ReadWholeFile(const char* path, long* size)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return NULL;
    char* bytes = NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (*size = ftell(file)) > 0 && fseek(file, 0, SEEK_SET) == 0)
    {
        bytes = (char*)malloc((size_t)*size);
        if (bytes != NULL && fread(bytes, 1, (size_t)*size, file) != (size_t)*size)
        {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(file);
    return bytes;
}

static int LoadAndLookUp(const char* folder, const char* request)
{
    char assembly[512], nameSpace[512], path[2048];
    const char* colon = strchr(request, ':');
    if (colon == NULL || (size_t)(colon - request) >= sizeof assembly)
        return 0;
    memcpy(assembly, request, (size_t)(colon - request));
    assembly[colon - request] = '\0';
    const char* fullName = colon + 1;
    const char* dot = strrchr(fullName, '.');
    const char* className = dot != NULL ? dot + 1 : fullName;
    const size_t nameSpaceLength = dot != NULL ? (size_t)(dot - fullName) : 0;
    if (nameSpaceLength >= sizeof nameSpace)
        return 0;
    memcpy(nameSpace, fullName, nameSpaceLength);
    nameSpace[nameSpaceLength] = '\0';
    snprintf(path, sizeof path, "%s/%s", folder, assembly);

    long size = 0;
    char* bytes = ReadWholeFile(path, &size);
    if (bytes == NULL)
        return 0;
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = mono_image_open_from_data_with_name(bytes, (uint32_t)size, 1, &status, 0, path);
    free(bytes);
    if (image == NULL || status != MONO_IMAGE_OK)
        return 0;
    MonoAssembly* loaded = mono_assembly_load_from_full(image, path, &status, 0);
    mono_image_close(image);
    if (loaded == NULL)
        return 0;
    return mono_class_from_name(mono_assembly_get_image(loaded), nameSpace, className) != NULL;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    mono_set_dirs(NULL, NULL);
    mono_set_assemblies_path(argv[1]);
    mono_config_parse(NULL);
    MonoDomain* domain = mono_jit_init_version("Floor Root Domain", "v4.0.30319");
    if (domain == NULL)
        return 1;
    for (int i = 2; i < argc; ++i)
    {
        if (!LoadAndLookUp(argv[1], argv[i]))
        {
            fprintf(stderr, "StartupManagedFloor: '%s' could not be loaded or has no such class\n", argv[i]);
            return 1;
        }
    }
    fputs("start\nframe 1\n", stdout);
    fflush(stdout);
    mono_jit_cleanup(domain);
    return 0;
}
