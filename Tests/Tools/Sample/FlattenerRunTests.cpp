// A game project that lists the serializer and the save system: in the real player, a script
// stores a graph of engine values, an animation state, references to a scene object and to
// one of several components, shipped assets, a texture made at run time and a material
// outside a renderer, changes the scene and reads the graph back; packers store and restore a
// box collider, a kinematic rigid body, a camera and a renderer whose material store brings
// its run-time material back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
    namespace fs = std::filesystem;

    // The checks run in one coroutine, and each logs a line the test looks for. The graph is
    // stored in binary and JSON before two of the three Tag components are destroyed, and a frame
    // passes before it is read back, so "third" must find the right component although its
    // position among them has changed. Each packer check packs a component, or a differently set
    // up one for the rigid body, then unpacks over other values, so a logged match can't be a
    // leftover. Quit comes last, so an exception earlier in the coroutine would keep the script
    // from reaching it.
    const char* const kScripts = R"(using System;
using System.Collections;
using System.Collections.Generic;
using Serialization;
using VireoEngine;

public class Tag : MonoBehaviour
{
    public int number;
}

public class Graph
{
    public Vector3 position;
    public Quaternion rotation;
    public Color tint;
    public Bounds box;
    public GameObject animated;
    public AnimationState state;
    public GameObject target;
    public Tag third;
    public Texture2D picture;
    public Material loose;
    public Material shipped;
    public Mesh mesh;
    public Coroutine routine;
    public string after;

    public Animation animation { get { return animated == null ? null : animated.GetComponent<Animation>(); } }
}

public class Checks : MonoBehaviour
{
    static string V(Vector3 v) { return v.x + "," + v.y + "," + v.z; }

    IEnumerator Idle() { yield return null; }

    IEnumerator Start()
    {
        yield return null;
        GameObject animated = GameObject.Find("Animated");
        Animation animation = animated.AddComponent<Animation>();
        animation.AddClip(new AnimationClip(), "walk");
        GameObject trio = GameObject.Find("Trio");
        Tag[] tags = { trio.AddComponent<Tag>(), trio.AddComponent<Tag>(), trio.AddComponent<Tag>() };
        Material loose = new Material(Shader.Find("Diffuse"));
        Graph graph = new Graph
        {
            position = new Vector3(1, 2, 3), rotation = new Quaternion(0, 0.6f, 0, 0.8f), tint = new Color(0.1f, 0.2f, 0.3f, 0.4f),
            box = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2)), animated = animated, state = animation["walk"],
            target = GameObject.Find("Target"), third = tags[2], picture = new Texture2D(64, 32), loose = loose,
            routine = StartCoroutine(Idle()), after = "read on",
            shipped = (Material)Resources.Load("Flat/Shiny"), mesh = GameObject.Find("Shown").GetComponent<MeshFilter>().sharedMesh,
        };
        Debug.Log("bounds stored as " + string.Join(",", Array.ConvertAll(new BoundsFlattener().Flatten(graph.box), o => o.ToString())));
        byte[] bytes = VireoSerializer.Serialize(graph);
        string text = VireoSerializer.JSONSerialize(graph);
        Debug.Log("the routine member is stored " + text.Contains("routine"));
        Destroy(tags[0]);
        Destroy(tags[1]);
        GameObject.Find("Target").name = "Target";
        yield return null;
        foreach (bool json in new[] { false, true })
        {
            Graph back = json ? VireoSerializer.JSONDeserialize<Graph>(text) : VireoSerializer.Deserialize<Graph>(bytes);
            string form = json ? "json" : "binary";
            Debug.Log(form + " values " + V(back.position) + " " + back.rotation.y + "," + back.rotation.w + " " + back.tint.b +
                      " bounds " + V(back.box.center) + " " + V(back.box.extents));
            Debug.Log(form + " state " + (back.state != null ? back.state.name : "null") + " target " + (back.target == GameObject.Find("Target")) +
                      " third " + (back.third == tags[2]));
            Debug.Log(form + " picture " + back.picture.width + "x" + back.picture.height + " loose " + (back.loose == null) + " after " + back.after +
                      " routine " + (back.routine == null));
            Debug.Log(form + " assets " + (back.shipped != null && back.shipped == graph.shipped) + " " + (back.mesh != null && back.mesh == graph.mesh));
        }

        GameObject boxed = new GameObject("Boxed");
        BoxCollider box = boxed.AddComponent<BoxCollider>();
        box.size = new Vector3(2, 3, 4); box.center = new Vector3(0, 1, 0); box.isTrigger = true; box.enabled = false;
        byte[] boxBytes = new BoxColliderPacker().Pack(box);
        box.size = Vector3.one; box.center = Vector3.zero; box.isTrigger = false; box.enabled = true;
        new BoxColliderPacker().Unpack(boxBytes, box);
        Debug.Log("box " + V(box.size) + " " + V(box.center) + " " + box.isTrigger + " " + box.enabled);

        GameObject plain = new GameObject("Plain");
        plain.AddComponent<BoxCollider>();
        Rigidbody still = plain.AddComponent<Rigidbody>();
        still.isKinematic = true; still.mass = 3; still.drag = 0.25f;
        byte[] bodyBytes = new RigidbodyPacker().Pack(still);
        GameObject offset = new GameObject("Offset");
        offset.AddComponent<BoxCollider>().center = new Vector3(0, 1, 0);
        Rigidbody body = offset.AddComponent<Rigidbody>();
        body.velocity = new Vector3(0, 0, 0);
        Vector3 centre = body.centerOfMass;
        using (new SessionScope())
            new RigidbodyPacker().Unpack(bodyBytes, body);
        Debug.Log("body kinematic " + body.isKinematic + " mass " + body.mass + " drag " + body.drag + " velocity " + V(body.velocity) +
                  " centre kept " + (body.centerOfMass == centre));

        Camera camera = GameObject.Find("Camera").GetComponent<Camera>();
        camera.fieldOfView = 40; camera.nearClipPlane = 0.5f; camera.farClipPlane = 200; camera.depth = 3;
        byte[] viewBytes = new CameraPacker().Pack(camera);
        camera.fieldOfView = 60; camera.nearClipPlane = 1; camera.farClipPlane = 1000; camera.depth = 0;
        using (new SessionScope())
        {
            new CameraPacker().Unpack(viewBytes, camera);
            Debug.Log("camera at once " + camera.fieldOfView + " " + camera.nearClipPlane + " " + camera.farClipPlane + " " + camera.depth);
        }

        GameObject shown = GameObject.Find("Shown");
        MeshRenderer renderer = shown.GetComponent<MeshRenderer>();
        Material paint = new Material(Shader.Find("Diffuse"));
        paint.name = "paint";
        paint.color = new Color(0.25f, 0.5f, 0.75f, 1);
        renderer.sharedMaterial = paint;
        shown.AddComponent<StoreMaterials>();
        byte[] rendererBytes = new RendererPacker().Pack(renderer);
        renderer.sharedMaterial = loose;
        bool disabled;
        using (new SessionScope())
        {
            new RendererPacker().Unpack(rendererBytes, renderer);
            disabled = !renderer.enabled;
        }
        Material restored = renderer.sharedMaterial;
        Debug.Log("renderer disabled until the end " + disabled + " enabled " + renderer.enabled + " shader " + restored.shader.name +
                  " colour " + restored.color.b + " new " + (restored != paint && restored != loose));
        Application.Quit();
    }
}
)";

    // Turns a map of relative paths and contents into a playable bundle: it writes the project,
    // puts the player program in the bundle folder and has the data builder write Data beside it.
    // Returns the program's path, or an empty string if the builder fails, which the caller must
    // check before playing.
    std::string BuildBundle(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files)
    {
        const std::string project = folder.Path() + "/Project";
        for (const auto& file : files)
        {
            // Keys may contain folders: "Resources/Flat/Shiny.mat" becomes a file two folders
            // below the project.
            const fs::path path = fs::path(project) / file.first;
            // Opening a stream doesn't create folders, so the parents come first. Folders that
            // already exist are no error, which matters when several files share one.
            fs::create_directories(path.parent_path());
            // The temporary stream is closed at the end of the statement, so each file is complete
            // before the builder reads it. Binary mode keeps the bytes as given.
            std::ofstream(path, std::ios::binary) << file.second;
        }
        const fs::path bundle = fs::path(folder.Path()) / "bundle";
        fs::create_directories(bundle);
        std::error_code error;
        const std::string program = (bundle / "Vireo").string();
        // A hard link spares copying the program. It can't cross file systems, so a test folder on
        // another one takes the copy below; the error code overload makes that an ordinary branch
        // and not an exception.
        fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
        if (error)
            fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
        // The log is kept outside both the project and the bundle, so it becomes part of neither.
        const std::string log = folder.Path() + "/builder.txt";
        const int built = RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log);
        // A non-fatal check, since this function returns a value; the builder's log is read into
        // the message only on failure.
        EXPECT_EQ(0, built) << ReadFile(log);
        return built == 0 ? program : std::string();
    }

    // Runs the player with its home inside the test folder and returns its exit status; the output
    // goes to the given file for the caller to read.
    int Play(const ScopedTestFolder& folder, const std::string& program, const std::string& out)
    {
        const std::string home = folder.Path() + "/home";
        // The folder is made before the program starts, so the variables below name one that
        // exists.
        fs::create_directories(home);
        // The pointers taken from home stay valid because the string lives until the call returns.
        // SDL's dummy audio driver lets the player run on a machine with no sound device.
        return RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                      {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                      {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}, {"LANG", nullptr}},
                          out);
    }
}

// Builds the project, plays it once and then compares the script's log with the expected lines.
// The comparisons that need live engine objects, such as whether a reference came back as the same
// object, are made in the script, which logs them as True or False. On this side only text is
// matched.
TEST(FlattenerRun, StoredGraphsAndPackedComponentsComeBackInThePlayer)
{
    // Comes first because the project, bundle, home and output all live under it.
    ScopedTestFolder folder;
    // The script finds objects by the names given here, so renaming one means changing both.
    // Target, Animated and Trio, whose objects or components the graph refers to, carry a
    // UniqueIdentifier, and Manager carries the SaveGameManager. Shown supplies the shared mesh
    // for the graph and later the renderer for the material store check. Shiny.mat is under
    // Resources because the script loads it by the path "Flat/Shiny".
    const std::string program = BuildBundle(folder, {
        {"project.json", R"({"name": "Flatteners", "levels": ["Scenes/First.scene"],
  "libraries": ["VireoSerialization.dll", "VireoUtility.dll"]})"},
        {"Scenes/First.scene", R"({"objects": [
  {"name": "Manager", "components": [{"script": "Serialization.SaveGameManager"}]},
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Target", "components": [{"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Animated", "components": [{"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Trio", "components": [{"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Shown", "components": [{"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}}, {"class": "MeshRenderer"}]},
  {"name": "Checks", "components": [{"script": "Checks"}]}
]})"},
        {"Resources/Flat/Shiny.mat", R"({"m_Shader": {"builtin": "Diffuse"}})"},
        {"Scripts/Checks.cs", kScripts},
    });
    // Stops here after a failed build, as there would be no program path to run.
    ASSERT_FALSE(program.empty());
    const std::string out = folder.Path() + "/out.txt";
    const int status = Play(folder, program, out);
    const std::string output = ReadFile(out);
    // Not fatal, so after a bad exit the loop below still shows which checks got as far as
    // logging.
    EXPECT_EQ(0, status) << output;
    // Bounds are stored as centre and size and read back as centre and extents, so a stored 2,2,2
    // returns as 1,1,1. "loose True" and "routine True" mean the member came back null: the
    // material is outside a renderer and the coroutine isn't stored. The camera line holds the
    // packed 40, 0.5, 200 and 3, not the 60, 1, 1000 and 0 set afterwards, and is logged while the
    // session scope is still open. Colour 0.75 is the blue of the packed material, and "new True"
    // says the restored one is a different object from both earlier materials.
    for (const char* line : {"bounds stored as 1,2,3,2,2,2", "the routine member is stored False",
                             "binary values 1,2,3 0.6,0.8 0.3 bounds 1,2,3 1,1,1", "json values 1,2,3 0.6,0.8 0.3 bounds 1,2,3 1,1,1",
                             "binary state walk target True third True", "json state walk target True third True",
                             "binary picture 64x32 loose True after read on routine True",
                             "json picture 64x32 loose True after read on routine True",
                             "binary assets True True", "json assets True True", "box 2,3,4 0,1,0 True False",
                             "body kinematic True mass 3 drag 0.25 velocity 0,0,0 centre kept True",
                             "camera at once 40 0.5 200 3",
                             "renderer disabled until the end True enabled True shader Diffuse colour 0.75 new True"})
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
}
