#pragma once

class DataFolderBuilder;
class SerializedFileWriter;
class Shader;

// The built-in particle material "Default-Particle" (local ID 10300) of the particle shader
// ("Particles/Alpha Blended"), drawing the built-in particle texture "Default-Particle" (10302,
// a white disc whose alpha falls off from the centre to the rim), added to the resource file.
// The player's own default particle material stays none: a project names this one.
bool AddBuiltinParticleMaterial(DataFolderBuilder& builder, SerializedFileWriter& resources, Shader& shader);
