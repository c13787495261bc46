#include "Runtime/Graphics/LightmapSettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

namespace
{
    const char* const kModeNames[3] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps"};

    void ReportError(const std::string& message, const Object* object)
    {
        ErrorStringObject(message.c_str(), object);
    }

    LoadedLightmapIndexShift gLoadedLightmapIndexShift = nullptr;

    const char* ModeName(int mode)
    {
        const char* name = GetLightmapsModeName(mode);
        return name != nullptr ? name : "";
    }

    int TextureIDOf(const PPtr<Texture2D>& reference)
    {
        const Texture2D* texture = reference;
        return texture != nullptr ? texture->GetTextureID() : 0;
    }
}  // namespace

const char* GetLightmapsModeName(int mode)
{
    return mode >= 0 && mode < 3 ? kModeNames[mode] : nullptr;
}

LightmapSettings* GetLightmapSettings()
{
    return static_cast<LightmapSettings*>(GetManagerFromTable(ManagerContext::kLightmapSettings));
}

LightmapSettings::LightmapSettings(MemLabelId label)
    : LevelGameManager(label)
    , m_TextureIDs(nullptr)
    , m_TextureIDCount(0)
    , m_LightmapsMode(kDualLightmapsMode)
    , m_BakedColorSpace(0)
    , m_UseDualLightmapsInForward(false)
{
}

LightmapSettings::~LightmapSettings()
{
    FreeTextureIDs();
}

void LightmapSettings::FreeTextureIDs()
{
    delete[] m_TextureIDs;
    m_TextureIDs = nullptr;
    m_TextureIDCount = 0;
}

void LightmapSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Rebuild();
}

void LightmapSettings::Rebuild()
{
    FreeTextureIDs();
    if (m_Lightmaps.empty())
        return;
    m_TextureIDs = new TextureIDRow[m_Lightmaps.size()];
    m_TextureIDCount = int(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const LightmapData& entry = m_Lightmaps[i];
        m_TextureIDs[i].ids[0] = TextureIDOf(entry.m_Lightmap);
        m_TextureIDs[i].ids[1] = TextureIDOf(entry.m_IndirectLightmap);
        m_TextureIDs[i].ids[2] = TextureIDOf(entry.m_ThirdLightmap);
    }
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int present = int(m_Lightmaps.size());
    int count = int(lightmaps.size());
    if (present + count > kMaxLightmaps)
    {
        const int allowed = std::max(kMaxLightmaps - present, 0);
        ReportError(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                       "Appending only %i lightmaps. Objects that use lightmaps past that limit won't "
                                       "get proper lightmaps.",
                                 count, int(kMaxLightmaps), allowed),
                    this);
        count = allowed;
    }
    if (count <= 0)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    Rebuild();
}

Object* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Get();
}

bool LightmapSettings::GetUseDualLightmapsInForward() const
{
    return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward;
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_LightProbes, "m_LightProbes", "PPtr<LightProbes>");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.TransferWithTypeString(m_LightmapsMode, "m_LightmapsMode", "int");
        transfer.TransferWithTypeString(m_BakedColorSpace, "m_BakedColorSpace", "int");
        transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
        transfer.Align();
    }
}

void SetLoadedLightmapIndexShift(LoadedLightmapIndexShift shift)
{
    gLoadedLightmapIndexShift = shift;
}

void MergeAdditiveLevelLightmaps(LightmapSettings& current, const LightmapSettings& loaded,
                                 const std::vector<Object*>& loadedObjects)
{
    if (&current == &loaded || loaded.GetLightmaps().empty())
        return;
    if (current.GetLightmapsMode() != loaded.GetLightmapsMode())
    {
        const std::string message = FormatString(
            "The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
            ModeName(current.GetLightmapsMode()), ModeName(loaded.GetLightmapsMode()), ModeName(current.GetLightmapsMode()));
        VIREO_REPORT(message.c_str(), kReportWarning, current.GetInstanceID());
    }
    const int offset = int(current.GetLightmaps().size());
    ScriptingBackend& scripting = GetScriptingBackend();
    for (Object* object : loadedObjects)
    {
        if (object == nullptr)
            continue;
        if (gLoadedLightmapIndexShift != nullptr)
            gLoadedLightmapIndexShift(*object, offset);
        if (object->IsDerivedFrom(ClassID_MonoBehaviour))
        {
            Component& behaviour = static_cast<Component&>(*object);
            MonoScript* script = scripting.GetScript(behaviour);
            if (script != nullptr && scripting.GetScriptName(script) == "Terrain")
            {
                MessageData data;
                data.SetInt(offset);
                SendEngineMessageToObject(object, kShiftLightmapIndex, data);
            }
        }
    }
    current.AppendLightmaps(loaded.GetLightmaps());
}
