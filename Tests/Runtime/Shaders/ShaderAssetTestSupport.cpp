/*
 * Prepares the engine, a shader text parser and a script mapper around each shader asset test, and
 * turns an object's type tree into lines that can be compared. Classes are registered once, while
 * the parser and the mapper are set up and taken down with each test. Objects put in m_Made are
 * destroyed before the mapper.
 */
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Walks the tree parent first, so the lines keep the order of the fields.
void Flatten(const TypeTree& node, int depth, std::vector<std::string>& out)
{
    out.push_back(std::string(size_t(depth) * 2, ' ') + node.m_Name + " " + node.m_Type);
    for (const TypeTree& child : node.m_Children)
        Flatten(child, depth + 1, out);
}
}  // namespace

std::vector<std::string> TypeTreeLines(Object& object, int size)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &object, size);
    object.TransferTypeTree(transfer);
    std::vector<std::string> lines;
    Flatten(tree, 0, lines);
    return lines;
}

void ShaderAssetTest::SetUpTestSuite()
{
    // Keeps the registration from running twice if the suite is set up again. The classes have to
    // be registered before RunClassRegistration.
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    Shader::RegisterClass();
    ScriptMapper::RegisterClass();
    Vireo::Material::RegisterClass();
    Object::RunClassRegistration();
}

void ShaderAssetTest::SetUp()
{
    ShaderGLTest::SetUp();
    InstallShaderAssetParser();
    m_Mapper = static_cast<ScriptMapper*>(
        Object::AssignNewInstanceID(ScriptMapper::Produce(kMemBaseObject, kCreateObjectDefault)));
    SetManagerInTable(ManagerContext::kScriptMapper, m_Mapper);
}

void ShaderAssetTest::TearDown()
{
    // Newest first: instances go before the materials and shaders they were made from.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        Object::DestroyObject(*it);
    m_Made.clear();
    Object::DestroyObject(m_Mapper);
    Shader::Cleanup();
    SetShaderTextParser(nullptr);
    ShaderGLTest::TearDown();
}

Shader* ShaderAssetTest::NewShader(const std::string& text, bool addToMapper)
{
    Shader* shader = Keep(static_cast<Shader*>(
        Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault))));
    // Parsing comes before AddShader because the name under which the mapper files the shader is
    // read from the text. A Fallback is looked up here too, so its target has to be made first.
    shader->SetScript(text);
    if (addToMapper)
        m_Mapper->AddShader(shader, shader->GetName());
    return shader;
}
