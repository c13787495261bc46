#pragma once

class Object;

// What engine start-up and shut-down use of the shaders and materials.

class IShadersModule
{
public:
    virtual void InitShaderParser() = 0;
    virtual void InitBuiltinShaders() = 0;
    // Releases the shader state, then the shader-description parser.
    virtual void CleanupShaders() = 0;
    // A material about to be deleted at shut-down gives up its property sheet.
    virtual void ReleaseMaterialPropertySheet(Object& material) = 0;

protected:
    ~IShadersModule() {}
};

// The area's own module.
IShadersModule& GetShadersModule();
