#pragma once

// The sample project (Content/Sample) copied into a folder and played another way: as a grid
// of still cubes, in another orientation, for another number of frames. The grid's cubes are
// "Cube 0", "Cube 1", ... on a square of 1.5-unit cells centred on the origin, each turned 7
// degrees about +y more than the last, with the camera set back until the grid fits a
// portrait view, and no screenshot.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>

struct SampleProjectOptions
{
    int cubeCount = 1;
    int defaultOrientation = 0;
    // Portrait, portrait upside down, landscape right, landscape left.
    bool allowedAutorotation[4] = {true, true, true, true};
    // Asked for by the camera's script at its first frame; 0 asks for none.
    int requestedOrientation = 0;
    // The cube stands still from the screenshot's frame on.
    bool holdAfterScreenshot = false;
    int frames = 60;
};

inline bool WriteSampleProject(const std::string& folder, const SampleProjectOptions& options)
{
    namespace fs = std::filesystem;
    typedef nlohmann::ordered_json Json;
    std::error_code error;
    fs::remove_all(folder, error);
    fs::copy(VIREO_SAMPLE_PROJECT, folder, fs::copy_options::recursive, error);
    if (error)
        return false;
    Json project, scene;
    try
    {
        std::ifstream(folder + "/project.json") >> project;
        std::ifstream(folder + "/Scenes/Sample.scene") >> scene;
    }
    catch (const std::exception&)
    {
        return false;
    }
    const char* const rotations[4] = {"allowedAutorotateToPortrait", "allowedAutorotateToPortraitUpsideDown",
                                      "allowedAutorotateToLandscapeRight", "allowedAutorotateToLandscapeLeft"};
    Json& player = project["settings"]["PlayerSettings"];
    player["defaultScreenOrientation"] = options.defaultOrientation;
    for (int i = 0; i < 4; ++i)
        player[rotations[i]] = options.allowedAutorotation[i];

    Json cube;
    Json objects = Json::array();
    int screenshotFrame = 0;
    for (Json& object : scene["objects"])
    {
        if (object["name"] == "Cube")
        {
            cube = object;
            continue;
        }
        for (Json& component : object["components"])
            if (component.value("script", "") == "FrameLogger")
            {
                screenshotFrame = component.value("screenshotFrame", 0);
                component["quitAfterFrames"] = options.frames;
                component["requestedOrientation"] = options.requestedOrientation;
                if (options.cubeCount != 1)
                    component["screenshotFrame"] = 0;
            }
        objects.push_back(object);
    }
    if (cube.is_null())
        return false;
    if (options.cubeCount == 1)
    {
        for (Json& component : cube["components"])
            if (component.value("script", "") == "Spinner")
                component["lastFrame"] = options.holdAfterScreenshot ? screenshotFrame : 0;
        objects.push_back(cube);
    }
    else
    {
        int columns = 1;
        while (columns * columns < options.cubeCount)
            ++columns;
        const int rows = (options.cubeCount + columns - 1) / columns;
        float extent = 0.0f;
        Json components = Json::array();
        for (const Json& component : cube["components"])
            if (!component.contains("script"))
                components.push_back(component);
        for (int i = 0; i < options.cubeCount; ++i)
        {
            const float x = (i % columns - (columns - 1) * 0.5f) * 1.5f, y = (i / columns - (rows - 1) * 0.5f) * 1.5f;
            extent = std::fmax(extent, std::fmax(std::fabs(x), std::fabs(y)) + 1.0f);
            const float half = 7.0f * float(i) * 0.5f * float(M_PI) / 180.0f;
            Json placed = components;
            placed.insert(placed.begin(), Json{{"class", "Transform"},
                                               {"m_LocalPosition", {x, y, 0}},
                                               {"m_LocalRotation", {0, std::sin(half), 0, std::cos(half)}}});
            objects.push_back(Json{{"name", "Cube " + std::to_string(i)}, {"components", placed}});
        }
        // The grid fits the view with a margin on a portrait (2:3) screen too.
        const float halfView = std::tan(30.0f * float(M_PI) / 180.0f) * (2.0f / 3.0f);
        const float z = -(extent / halfView + 1.0f);
        for (Json& object : objects)
            if (object["name"] == "Main Camera")
                for (Json& component : object["components"])
                {
                    if (component.value("class", "") == "Transform")
                        component["m_LocalPosition"] = {0, 0, z};
                    if (component.value("class", "") == "Camera")
                        component["far clip plane"] = std::fmax(100.0f, -z + 10.0f);
                }
    }
    scene["objects"] = objects;
    std::ofstream(folder + "/project.json") << project.dump(2) << "\n";
    std::ofstream(folder + "/Scenes/Sample.scene") << scene.dump(2) << "\n";
    return true;
}
