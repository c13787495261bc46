#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

// Six square faces in one Texture2D's pixel data, uploaded as one cube texture.
class Cubemap : public Texture2D
{
    REGISTER_DERIVED_CLASS(Cubemap, Texture2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Cubemap(MemLabelId label);

    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    void UploadTexture(bool fullUpload) override;
    void RebuildMipMap() override;
    bool InitTexture(int width, int height, int format, int flags = 0);

    std::vector<PPtr<Texture2D> >& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D> > m_SourceTextures;
};
