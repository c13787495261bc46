/*
 * Turns a label number into the text shown in the out-of-memory report. One list of names is
 * expanded twice into a single array, plain and with the "Temp" suffix, around a separator entry.
 */
#include "Runtime/Memory/MemLabel.h"

// The names of the out-of-memory report; label 89 + i is the name of label i plus "Temp".
#define VIREO_MEM_LABELS(X) \
    X(Default) X(Permanent) X(NewDelete) X(MallocFree) X(Thread) X(PVS) \
    X(Manager) X(DynamicGeometry) X(VertexData) X(ImmediateGeometry) X(Geometry) X(BatchedGeometry) \
    X(Particles) X(Texture) X(Shader) X(TextureCache) X(GfxDevice) X(GfxThread) \
    X(Animation) X(Audio) X(AudioData) X(AudioProcessing) X(FMOD) X(Font) \
    X(Physics) X(Serialization) X(IO) X(IO2) X(ThreadStack) X(TextAsset) \
    X(GarbageCollector) X(GLib) X(GLibImage) X(Mono) X(MonoCode) X(BaseObject) \
    X(Resource) X(Renderer) X(Transform) X(File) X(TempOverflow) X(Network) \
    X(WebCam) X(Profiler) X(MemoryProfiler) X(MemoryProfilerString) X(Skinning) X(Terrain) \
    X(Shadow) X(STL) X(String) X(StaticString) X(DynamicArray) X(UTF16String) \
    X(Utility) X(Curl) X(PoolAlloc) X(Navigation) X(AssetServerCache) X(TypeTree) \
    X(ScriptManager) X(Substance) X(Sprites) X(EditorGui) X(EditorUtility) X(VersionControl) \
    X(UndoBuffer) X(AssetDatabase) X(PreviewImage) X(FBXImporter) X(WiiDefault1) X(WiiDefault2) \
    X(WiiRVLAux1) X(WiiRVLAux2) X(WiiRenderTexture) X(WiiStrapReminder) X(WiiHBM) X(WiiMovie) \
    X(WiiInput) X(WiiNand) X(WiiVI) X(WiiSkinning) X(WiiPThreads) X(PS3VideoMemory) \
    X(PS3RingBuffers) X(PS3RSXBuffers) X(PS3DelayedRelease) X(WinRTTLS)

namespace
{
// The trailing comma makes each expansion a run of array elements. The Temp variant relies on
// adjacent string literals being joined, so Default gives "DefaultTemp".
#define VIREO_LABEL_NAME(name) #name,
#define VIREO_TEMP_LABEL_NAME(name) #name "Temp",
    // The list has 88 names, which puts the separator at index 88 and "DefaultTemp" at 89. Names
    // must stay in the order of the label values, since the array is indexed by them.
    const char* const kLabelNames[kMemLabelCount] = {
        VIREO_MEM_LABELS(VIREO_LABEL_NAME)
        "MemLabelSeperator",
        VIREO_MEM_LABELS(VIREO_TEMP_LABEL_NAME)
    };
#undef VIREO_LABEL_NAME
#undef VIREO_TEMP_LABEL_NAME
}

const char* GetMemLabelName(MemLabelId label)
{
    // Out-of-range labels, negative ones included, still give printable text.
    return label >= 0 && label < kMemLabelCount ? kLabelNames[label] : "Invalid";
}
