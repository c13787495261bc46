#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A game project is a folder: "project.json" (the game's name, its ordered level list, the
// C# libraries it uses and the fields of the global managers), scenes and prefabs as JSON
// documents, C# scripts under "Scripts/", and asset files by kind, those under "Resources/"
// loadable by name. ProjectBuilder turns one into a Data folder the player starts from.
//
// The build has two halves around the engine's start: Prepare reads the project file, checks
// its paths and compiles the scripts with the C# compiler (a child process, before the managed
// runtime starts in this one); Build then writes the folder through the engine's classes.
// Errors are kept as lines "file:line: message" (the file relative to the project, by the path
// it is reached by), one for each fault, in the file where it is. Nothing is read before its
// path is checked: only regular files inside the project are opened, never through a link
// that leads out, and documents nest at most kMaxJsonDepth deep.
struct ProjectToolPaths
{
    // The C# compiler and the class-library folder it compiles against.
    std::string compiler;
    std::string classLibraries;
    // Where the engine assembly and the C# libraries projects may use were built.
    std::string managedFolder;
};

// The compiler, class libraries and assembly folder this build of the builder was made with.
ProjectToolPaths GetBuildToolPaths();

class ProjectBuilder
{
public:
    ProjectBuilder(const std::string& projectFolder, const std::string& dataFolder, const ProjectToolPaths& tools);
    ~ProjectBuilder();

    // False with errors when the project cannot be built. Answers upToDate when the data folder
    // was built from exactly these inputs already: the build is then done.
    bool Prepare(bool& upToDate);
    // Writes the data folder (into a fresh folder that replaces the old one only when every
    // file was written, so a failed build leaves no partial folder). RegisterScriptingClasses
    // and the builder engine's start come before.
    bool Build();

    const std::vector<std::string>& GetErrors() const { return m_Errors; }
    // Lines "file:line: warning: message" for what builds but will not show, such as a text
    // mesh without a material.
    const std::vector<std::string>& GetWarnings() const;

    // The name of the game's own script assembly in "Data/Managed".
    static const char* GameAssemblyName();

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
    std::vector<std::string> m_Errors;
};
