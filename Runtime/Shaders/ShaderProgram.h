#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/ShaderKeywords.h"

// A reference-counted object shared between passes and threads; the count changes with
// full-barrier atomic adds, and the last release deletes it.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release()
    {
        if (m_RefCount.fetch_add(-1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(); }

private:
    std::atomic<int> m_RefCount;
};

namespace Glazework
{
class PropertySheet;

// One compiled variant of a program stage: the device's program, its parameter layouts (one
// per fog mode, as the device's programs fill them) and the vertex channels its inputs read.
class SubProgram
{
public:
    // Creates the device program from the text; its messages go to errors.
    SubProgram(const std::string& source, std::vector<std::string>* errors, PropertyUsageSet* usage);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    bool HasUsableGpuProgram() const { return m_GpuProgram != nullptr && m_GpuProgram->IsSupported(); }
    GpuProgramParamLayout& GetParams(int fogMode = 0) { return m_Layouts[fogMode & 3]; }
    VertexChannelMap& GetChannels() { return m_Channels; }
    // Too many textures for the device.
    void MarkUnsupported();

private:
    GpuProgramParamLayout m_Layouts[4];
    VertexChannelMap m_Channels;
    GpuProgram* m_GpuProgram;
};

// The variants of one program stage of a pass, each with the keyword set it was made for.
class Program : public ThreadSharedObject
{
public:
    explicit Program(int capacity);
    ~Program() override;

    // Takes the variant; one without a usable device program is deleted and marks the program.
    void AddSubProgram(SubProgram* variant, const ShaderKeywordSet& keywords);
    bool IsSupported() const { return m_HasVariants && !m_VariantFailed; }
    // The variant for the enabled keywords (g_ShaderKeywords), or null without variants.
    SubProgram* SelectVariant();
    uint32_t GetRequiredChannels();
    void AddTextureChannels(VertexChannelMap& channels, const PropertySheet* sheet);
    bool HasShadowVariants() const { return m_HasShadowVariants; }

    int GetVariantCount() const { return int(m_Variants.size()); }
    SubProgram* GetVariant(int i) const { return m_Variants[size_t(i)]; }
    const ShaderKeywordSet& GetVariantKeywords(int i) const { return m_Keywords[size_t(i)]; }

private:
    size_t m_Capacity;
    std::vector<SubProgram*> m_Variants;
    std::vector<ShaderKeywordSet> m_Keywords;
    ShaderKeywordSet m_CachedKeywords;
    int m_CachedVariant = -1;
    bool m_HasVariants = false;
    bool m_VariantFailed = false;
    bool m_HasShadowVariants = false;
};
}  // namespace Glazework
