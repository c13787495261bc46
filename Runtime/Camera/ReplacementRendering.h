#pragma once

#include <string>
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Utilities/dynamic_array.h"

class Shader;
namespace Vireo { class Material; }

// One material slot drawn with a subshader of the replacement shader.
struct ReplacementObjectRecord
{
    // Larger is nearer.
    float sortDistance;
    int subshaderIndex;
    Vireo::Material* material;
    const CulledRendererNode* node;
    Shader* shader;
    int materialIndex;
};
typedef dynamic_array<ReplacementObjectRecord> ReplacementObjects;

// Draws the nodes with the replacement shader: with an empty tag every slot gets subshader 0,
// else the first subshader whose tag value equals that of the slot's own shader; slots without
// a match are left out. No lights, lightmaps, shadows or queues; nodes are not filtered.
void RenderSceneShaderReplacement(const VisibleNodes& nodes, Shader* replacementShader, const std::string& tag);
// The same for a render-object list, reading each slot's material again from its renderer.
void RenderObjectsShaderReplacement(const RenderObjectList& objects, Shader* replacementShader,
                                    const std::string& tag);

// Appends the slot when it matches.
void AddReplacementObject(float distance, ReplacementObjects& records, Vireo::Material* material,
                          Shader* replacementShader, bool tagEmpty, int tagID, const CulledRendererNode* node,
                          int materialIndex);
// Lower subshader first, then nearer first.
bool ReplacementObjectLess(const ReplacementObjectRecord& a, const ReplacementObjectRecord& b);
// Sorts the records and draws every pass of each one's subshader.
void RenderReplacementObjects(const Matrix4x4f& view, ReplacementObjects& records);

// The subshader of the replacement shader a material slot draws with: 0 for an empty tag, else
// the one whose tag value equals the slot shader's; -1 when none.
int FindReplacementSubShader(Shader* slotShader, Shader* replacementShader, bool tagEmpty, int tagID);
