using System;
using System.Collections.Generic;
using NUnit.Framework;
using ScriptUtilities;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    public class EngineValues
    {
        public Vector3 position;
        public Quaternion rotation;
        public Color tint;
        public Vector4 plane;
        public Vector2 offset;
        public Bounds box;
        public AnimationClip clip;
    }

    public class SceneLinks
    {
        public GameObject target;
        public AnimatedOwner second;
        public Texture2D picture;
        public Material loose;
        public string after;
    }

    public class AnimatedOwner : MonoBehaviour
    {
        public AnimationState state;
    }

    public class StateHolder
    {
        public AnimationState state;
        public Animation animation { get { return null; } }
    }

    public class Keepsake : ScriptableObject
    {
        public int count;
    }

    public class SerializerFlattenerTests : UtilityFrameFixture
    {
        [TestFixtureSetUp]
        public void RegisterLibraries()
        {
            VireoSerializer.RegisterAssembly(typeof(StoreMaterials).Assembly);
        }

        [SetUp]
        public void RegisterScripts()
        {
            Native.RegisterScript(typeof(StoreMaterials));
            Native.RegisterScript(typeof(AnimatedOwner));
        }

        static T RoundTrip<T>(T value, bool json) where T : class
        {
            if (json)
                return VireoSerializer.JSONDeserialize<T>(VireoSerializer.JSONSerialize(value));
            return VireoSerializer.Deserialize<T>(VireoSerializer.Serialize(value));
        }

        static object Produce(object restored)
        {
            VireoSerializer.DeferredSetter setter = restored as VireoSerializer.DeferredSetter;
            return setter == null ? restored : setter.Getter(setter.Parameters);
        }

        const string PaintedSource = "Shader \"Flat/Painted\" { Properties { _Color (\"Main Color\", Color) = (1,1,1,1) " +
                                     "_MainTex (\"Base\", 2D) = \"white\" {} _Cutoff (\"Cut\", Float) = 0 _Emission (\"Glow\", Color) = (0,0,0,1) } " +
                                     "SubShader { Pass { Color (1,1,1,1) } } }";

        static Shader Painted()
        {
            Shader found = Shader.Find("Flat/Painted");
            return found != null ? found : Native.AddShader(PaintedSource);
        }

        [Test]
        public void EngineValuesRoundTripThroughBothStorages([Values(false, true)] bool json)
        {
            EngineValues values = new EngineValues
            {
                position = new Vector3(1, 2, 3), rotation = new Quaternion(0.5f, 0.5f, 0.5f, 0.5f), tint = new Color(0.1f, 0.2f, 0.3f, 0.4f),
                plane = new Vector4(1, 2, 3, 4), offset = new Vector2(5, 6), box = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2)),
                clip = new AnimationClip(),
            };
            EngineValues back = RoundTrip(values, json);
            Assert.AreEqual(new Vector3(1, 2, 3), back.position);
            Assert.AreEqual(0.5f, back.rotation.x);
            Assert.AreEqual(0.5f, back.rotation.w);
            Assert.AreEqual(values.tint, back.tint);
            Assert.AreEqual(values.plane, back.plane);
            Assert.AreEqual(values.offset, back.offset);
            Assert.AreEqual(new Vector3(1, 2, 3), back.box.center);
            Assert.AreEqual(new Vector3(1, 1, 1), back.box.extents);
            Assert.IsNull(back.clip, "a member the named-member flattener serves reads back as null");
            CollectionAssert.AreEqual(new object[] { 1f, 2f, 3f, 2f, 2f, 2f }, new BoundsFlattener().Flatten(values.box));
            Object.DestroyImmediate(values.clip);
        }

        [Test]
        public void NotANumberZeroesOnlyTheTestedVectors()
        {
            float nan = float.NaN;
            Assert.AreEqual(Vector3.zero, Produce(new Vector3Flattener().Unflatten(new object[] { nan, 1f, 2f }, null)));
            Assert.AreEqual(Vector3.zero, Produce(new Vector3Flattener().Unflatten(new object[] { 1f, nan, 2f }, null)));
            Assert.AreEqual(Vector4.zero, new Vector4Flattener().Unflatten(new object[] { nan, 1f, 2f, 3f }, null));
            Assert.IsTrue(float.IsNaN(((Vector2)new Vector2Flattener().Unflatten(new object[] { nan, 1f }, null)).x));
            Assert.IsTrue(float.IsNaN(((Color)new ColorFlattener().Unflatten(new object[] { nan, 1f, 2f, 3f }, null)).r));
            Assert.IsTrue(float.IsNaN(((Quaternion)Produce(new QuaternionFlattener().Unflatten(new object[] { nan, 0f, 0f, 1f }, null))).x));
            // Errors of the deferred forms come when the producer runs.
            object late = new Vector3Flattener().Unflatten(new object[] { 1f, 2f }, null);
            Assert.Throws<IndexOutOfRangeException>(() => Produce(late));
            Assert.Throws<InvalidCastException>(() => Produce(new QuaternionFlattener().Unflatten(new object[] { 1.0, 0f, 0f, 1f }, null)));
        }

        [Test]
        public void AnimationStatesAreFoundOnTheOwnersAnimation()
        {
            GameObject go = Make("Animated");
            AnimatedOwner owner = go.AddComponent<AnimatedOwner>();
            object[] data = { "walk" };
            Assert.IsNull(AnimationStateFlattener.ReadAnimationStateDeferred(data, owner), "no animation component");
            Assert.IsNull(AnimationStateFlattener.ReadAnimationStateDeferred(data, new StateHolder()));
            AnimatedOwner destroyed = Make("Gone Owner").AddComponent<AnimatedOwner>();
            Object.DestroyImmediate(destroyed);
            Assert.IsNull(AnimationStateFlattener.ReadAnimationStateDeferred(data, destroyed), "a destroyed owner is left alone");
            Assert.Throws<NullReferenceException>(() => AnimationStateFlattener.ReadAnimationStateDeferred(data, new Pair()));
            Animation animation = go.AddComponent<Animation>();
            AnimationClip clip = new AnimationClip();
            animation.AddClip(clip, "walk");
            AnimationState state = (AnimationState)AnimationStateFlattener.ReadAnimationStateDeferred(data, owner);
            Assert.AreEqual("walk", state.name);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void ColliderPackersRestoreInOrderAndStopAtTheFirstBadElement([Values(false, true)] bool json)
        {
            using (json ? new JSONModeScope() : null)
            {
                GameObject go = Make("Collide");
                BoxCollider box = go.AddComponent<BoxCollider>();
                box.size = new Vector3(2, 3, 4);
                box.center = new Vector3(0, 1, 0);
                box.isTrigger = true;
                box.enabled = false;
                byte[] packed = new BoxColliderPacker().Pack(box);
                box.size = Vector3.one;
                box.center = Vector3.zero;
                box.isTrigger = false;
                box.enabled = true;
                new BoxColliderPacker().Unpack(packed, box);
                Assert.AreEqual(new Vector3(2, 3, 4), box.size);
                Assert.AreEqual(new Vector3(0, 1, 0), box.center);
                Assert.IsTrue(box.isTrigger);
                Assert.IsFalse(box.enabled);

                GameObject round = Make("Round");
                SphereCollider sphere = round.AddComponent<SphereCollider>();
                sphere.radius = 2;
                sphere.isTrigger = true;
                CapsuleCollider capsule = Make("Long").AddComponent<CapsuleCollider>();
                capsule.height = 5;
                byte[] spherical = new SphereColliderPacker().Pack(sphere);
                Assert.Throws<InvalidCastException>(() => new CapsuleColliderPacker().Unpack(spherical, capsule));
                Assert.IsTrue(capsule.isTrigger);
                Assert.AreEqual(2f, capsule.radius);
                Assert.AreEqual(5f, capsule.height, "the height keeps its value");

                CapsuleCollider other = Make("Other").AddComponent<CapsuleCollider>();
                other.enabled = true;
                Assert.Throws<IndexOutOfRangeException>(() => new ColliderPacker().Restore(new object[] { true }, other));
                Assert.IsTrue(other.isTrigger);
                Assert.IsTrue(other.enabled);
                Assert.Throws<InvalidCastException>(() => new BoxColliderPacker().Pack(sphere));
            }
        }

        [Test]
        public void SceneReferencesResolveInTheDeferredPass([Values(false, true)] bool json)
        {
            GameObject target = Make("FlatTarget");
            target.AddComponent<AnimatedOwner>();
            AnimatedOwner second = target.AddComponent<AnimatedOwner>();
            SceneLinks links = new SceneLinks { target = target, second = second, after = "read on" };
            links.loose = new Material(Painted());
            string text = null;
            byte[] bytes = null;
            if (json)
                text = VireoSerializer.JSONSerialize(links);
            else
                bytes = VireoSerializer.Serialize(links);
            SceneLinks back = json ? VireoSerializer.JSONDeserialize<SceneLinks>(text) : VireoSerializer.Deserialize<SceneLinks>(bytes);
            Assert.AreSame(target, back.target);
            Assert.AreSame(second, back.second);
            // An object the look-up did not find when the graph was stored stays unassigned,
            // though it can be found by the time the graph is read.
            GameObject hidden = Make("FlatHidden");
            hidden.SetActive(false);
            byte[] unfound = VireoSerializer.Serialize(new SceneLinks { target = hidden });
            string unfoundText = VireoSerializer.JSONSerialize(new SceneLinks { target = hidden });
            hidden.SetActive(true);
            Assert.IsNull(json ? VireoSerializer.JSONDeserialize<SceneLinks>(unfoundText).target : VireoSerializer.Deserialize<SceneLinks>(unfound).target);
            Assert.IsNull(back.loose, "a run-time material outside a renderer pack is declined");
            Assert.AreEqual("read on", back.after);
            Object.DestroyImmediate(links.loose);
        }

        [Test]
        public void ComponentReferencesFallBackAndReportLostObjects()
        {
            GameObject target = Make("FlatHolder");
            BoxCollider only = target.AddComponent<BoxCollider>();
            object[] data = { "FlatHolder", true, typeof(BoxCollider).FullName, string.Empty, 2 };
            Assert.AreSame(only, ComponentReferenceFlattener.ResolveComponentDeferred(data));
            Assert.AreEqual(0, data[4], "the stored index is rewritten");
            data[4] = -3;
            Assert.AreSame(only, ComponentReferenceFlattener.ResolveComponentDeferred(data), "a negative index takes the first as well");
            Assert.IsNull(ComponentReferenceFlattener.ResolveComponentDeferred(new object[] { "FlatHolder", true, typeof(SphereCollider).FullName, "", 0 }));
            Assert.IsNull(ComponentReferenceFlattener.ResolveComponentOfTypeDeferred(new object[] { "NoSuchObject", true, typeof(BoxCollider).FullName }));
            Assert.IsNull(ComponentReferenceFlattener.ResolveComponentDeferred(new object[] { "NoSuchObject", true, typeof(BoxCollider).FullName, "", 0 }));
            VireoSerializer.DeferredSetter unfound = (VireoSerializer.DeferredSetter)new GameObjectReferenceFlattener().Unflatten(new object[] { "FlatHolder", false }, null);
            Assert.IsFalse(unfound.Enabled, "a reference not found when stored is not assigned");
            Assert.AreSame(only, new GameObjectReferenceFlattener().Unflatten(new object[] { "Other", true }, only));
            Assert.IsFalse(VireoSerializer.IsTypeStorable(typeof(Coroutine)));
            Assert.IsTrue(VireoSerializer.IsTypeStorable(typeof(GameObject)));
        }

        [Test]
        public void RuntimeTexturesComeBackFromTheirImageAndTheEarlierFormIsChecked()
        {
            Texture2D made = new Texture2D(64, 32);
            made.name = "drawn";
            made.wrapMode = TextureWrapMode.Clamp;
            Texture2DFlattener flattener = new Texture2DFlattener();
            object[] data = flattener.Flatten(made);
            Assert.AreEqual(10, data.Length);
            Texture2D back = (Texture2D)flattener.Unflatten(data, null);
            Assert.AreEqual(64, back.width);
            Assert.AreEqual(32, back.height);
            Assert.AreEqual("drawn", back.name);
            Assert.AreEqual(TextureWrapMode.Clamp, back.wrapMode);

            Color32[] pixels = new Color32[6];
            pixels[5] = new Color32(255, 0, 0, 255);
            object[] earlier = { false, 1, (int)FilterMode.Point, TextureFormat.ARGB32, 2, 0f, 0, "old", Vector2.zero, 3, TextureWrapMode.Repeat, pixels };
            Texture2D old = (Texture2D)flattener.Unflatten(earlier, null);
            Assert.AreEqual(3, old.width);
            Assert.AreEqual(2, old.height);
            Assert.AreEqual(1f, old.GetPixels()[5].r, 0.01f);
            earlier[9] = 100000;
            Assert.IsNull(flattener.Unflatten(earlier, null), "a side over the limit is refused");
            earlier[9] = 4;
            Assert.IsNull(flattener.Unflatten(earlier, null), "six pixels for four by two are refused");
            foreach (Texture2D t in new[] { made, back, old })
                Object.DestroyImmediate(t);
        }

        [Test]
        public void MaterialStoresListProbeAndApplyProperties()
        {
            Material diffuse = new Material(Painted());
            GameObject go = Make("Painted");
            StoreMaterials store = go.AddComponent<StoreMaterials>();
            Assert.AreEqual(22, store.Properties.Count, "no renderer: awake keeps the default candidates");
            StoreMaterials shown = Make("Shown").AddComponent<StoreMaterials>();
            shown.gameObject.AddComponent<MeshRenderer>();
            shown.RefreshProperties();
            Assert.AreEqual(0, shown.Properties.Count, "a renderer without materials lists none");
            List<StoreMaterials.MaterialProperty> found = store.GetPropertiesFor(diffuse);
            Assert.AreSame(found, store.GetPropertiesFor(new Material(Painted())), "one list per shader");
            // _Emission's colour is listed under each kind whose probe differs; _Cutoff, zero
            // elsewhere, only by its texture scale, (1, 1) for any name.
            List<string> names = found.ConvertAll(p => p.Name + ":" + p.Kind);
            CollectionAssert.IsSubsetOf(new[] { "_Color:Color", "_MainTex:Texture", "_Emission:Color", "_Emission:Vector" }, names);
            Assert.AreEqual(new[] { "_Cutoff:TextureScale" }, names.FindAll(n => n.StartsWith("_Cutoff")).ToArray());
            Material cut = new Material(Painted());
            cut.SetFloat("_Cutoff", 0.5f);
            Assert.IsFalse(store.CaptureValues(cut).Exists(v => v.Property.Name == "_Cutoff" && v.Property.Kind == MaterialPropertyKind.Float),
                           "the shader's list was fixed by the first material");
            Object.DestroyImmediate(cut);
            Shader bare = Shader.Find("Flat/Bare") ?? Native.AddShader("Shader \"Flat/Bare\" { SubShader { Pass { Color (1,1,1,1) } } }");
            Material plain = new Material(bare);
            Assert.AreEqual(0, store.GetPropertiesFor(plain).Count, "a shader without any candidate");
            Assert.AreEqual(0, store.CaptureValues(plain).Count);
            Object.DestroyImmediate(plain);
            diffuse.color = new Color(0.2f, 0.4f, 0.6f, 1f);
            List<StoreMaterials.MaterialValue> values = store.CaptureValues(diffuse);
            Material copy = new Material(Painted());
            store.ApplyValues(copy, values);
            Assert.AreEqual(diffuse.color, copy.color);
            values[0].Value = 1f;
            Assert.Throws<InvalidCastException>(() => store.ApplyValues(copy, values));
            Object.DestroyImmediate(diffuse);
            Object.DestroyImmediate(copy);
        }

        public class Pictures
        {
            public Texture2D picture;
            public Keepsake keepsake;
        }

        [Test]
        public void RuntimeTexturesAndScriptableObjectsRoundTripByValue([Values(false, true)] bool json)
        {
            Texture2D drawn = new Texture2D(64, 32);
            Native.RegisterScript(typeof(Keepsake));
            Keepsake kept = ScriptableObject.CreateInstance<Keepsake>();
            kept.count = 5;
            Pictures back = RoundTrip(new Pictures { picture = drawn, keepsake = kept }, json);
            Assert.AreEqual(64, back.picture.width, "the size comes from the image");
            Assert.AreEqual(32, back.picture.height);
            Assert.AreNotSame(drawn, back.picture);
            Assert.AreEqual(5, back.keepsake.count);
            Assert.AreNotSame(kept, back.keepsake, "a run-time scriptable object is made again from its contents");
            Object.DestroyImmediate(drawn);
            Object.DestroyImmediate(back.picture);
        }

        [Test]
        public void RenderersWithAStoreBringTheirMaterialsBack([Values(false, true)] bool json)
        {
            GameObject go = Make("Stored Renderer");
            MeshRenderer renderer = go.AddComponent<MeshRenderer>();
            Material painted = new Material(Painted());
            painted.name = "paint";
            painted.color = new Color(0.25f, 0.5f, 0.75f, 1f);
            renderer.sharedMaterial = painted;
            StoreMaterials kept = go.AddComponent<StoreMaterials>();
            List<string> names = kept.Properties.ConvertAll(p => p.Name);
            List<string> ordinal = new List<string>(names);
            ordinal.Sort(string.CompareOrdinal);
            Assert.AreEqual(ordinal, names, "awake lists the renderer's properties in ordinal order");
            byte[] packed;
            using (json ? new JSONModeScope() : null)
                packed = new RendererPacker().Pack(renderer);
            renderer.sharedMaterial = new Material(Painted());
            using (json ? new JSONModeScope() : null)
            using (new SessionScope())
            {
                new RendererPacker().Unpack(packed, renderer);
                Assert.IsFalse(renderer.enabled);
            }
            Assert.IsTrue(renderer.enabled);
            Material back = renderer.sharedMaterial;
            Assert.AreEqual(Painted(), back.shader);
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1f), back.color);
            Assert.IsNull(RendererPacker.materialStore);

            // A record that reads back as nothing is reported and leaves the renderer off.
            Native.BeginLogCapture();
            using (new SessionScope())
                new RendererPacker().Unpack(VireoSerializer.Serialize(null), renderer);
            StringAssert.Contains(RendererPacker.UnreadableMessage, Native.TakeLog());
            Assert.IsFalse(renderer.enabled);
            Assert.IsNull(RendererPacker.materialStore);

            // A renderer gone before the final actions is left alone.
            using (new SessionScope())
            {
                new RendererPacker().Unpack(packed, renderer);
                Object.DestroyImmediate(renderer);
            }
            Assert.IsNull(RendererPacker.materialStore);
        }

        [Test]
        public void ALostComponentObjectIsReportedAtEachEvaluation()
        {
            Native.BeginLogCapture();
            object[] data = { "Nowhere", true, typeof(AnimatedOwner).FullName, string.Empty, 0 };
            ComponentReferenceFlattener.ResolveComponentDeferred(data);
            ComponentReferenceFlattener.ResolveComponentDeferred(data);
            ComponentReferenceFlattener.ResolveComponentOfTypeDeferred(new object[] { "Nowhere", true, typeof(AnimatedOwner).FullName });
            string line = ComponentReferenceFlattener.MissingObjectText + "Nowhere" + ComponentReferenceFlattener.MissingTypeText + typeof(AnimatedOwner).FullName;
            Assert.AreEqual(2, Native.TakeLog().Split(new[] { line }, StringSplitOptions.None).Length - 1);

            // Read back in a graph, where the pass evaluates the producer twice, a lost object
            // is one line; a type outside the admitted assemblies resolves to nothing.
            GameObject gone = Make("Gone");
            AnimatedOwner lost = gone.AddComponent<AnimatedOwner>();
            byte[] stored = VireoSerializer.Serialize(new SceneLinks { second = lost });
            Object.DestroyImmediate(gone);
            Native.BeginLogCapture();
            Assert.IsNull(VireoSerializer.Deserialize<SceneLinks>(stored).second);
            string log = Native.TakeLog();
            Assert.AreEqual(1, log.Split(new[] { ComponentReferenceFlattener.MissingObjectText + "/Gone" }, StringSplitOptions.None).Length - 1, log);
            GameObject holder = Make("Holder Of Files");
            Assert.IsNull(ComponentReferenceFlattener.ResolveComponentDeferred(new object[] { "Holder Of Files", true, "System.IO.File", "", 0 }));
            GC.KeepAlive(holder);
        }

        [Test]
        public void NavigationAgentsTakeTheirSettingsATenthOfASecondLater()
        {
            GameObject go = Make("Walker");
            NavMeshAgent agent = go.AddComponent<NavMeshAgent>();
            agent.speed = 7; agent.angularSpeed = 90; agent.height = 3; agent.baseOffset = 0.5f; agent.walkableMask = 5;
            byte[] packed = new NavMeshAgentPacker().Pack(agent);
            agent.speed = 1; agent.angularSpeed = 10; agent.height = 1; agent.baseOffset = 0; agent.walkableMask = -1;
            new NavMeshAgentPacker().Unpack(packed, agent);
            Frames(2);
            Assert.AreEqual(1f, agent.speed, "nothing before the delay");
            Frames(6);
            Assert.AreEqual(new[] { 7f, 90f, 3f, 0.5f }, new[] { agent.speed, agent.angularSpeed, agent.height, agent.baseOffset });
            Assert.AreEqual(5, agent.walkableMask);
            Assert.IsFalse(agent.hasPath, "stored without a path");

            // An agent destroyed before its restore is left alone; the dispatcher drains on.
            new NavMeshAgentPacker().Unpack(packed, agent);
            Object.DestroyImmediate(go);
            bool after = false;
            Loom.QueueAction(() => after = true, 0.15f);
            Frames(12);
            Assert.IsTrue(after);
        }

        [Test]
        public void PackersRestoreCamerasBodiesAndRenderers([Values(false, true)] bool json)
        {
            using (json ? new JSONModeScope() : null)
            {
                GameObject go = Make("Packed");
                Camera camera = go.AddComponent<Camera>();
                camera.fieldOfView = 40; camera.nearClipPlane = 0.5f; camera.farClipPlane = 200; camera.depth = 3;
                byte[] view = new CameraPacker().Pack(camera);
                Assert.AreEqual(json, System.Text.Encoding.UTF8.GetString(view).StartsWith("{\"$type\""), "the record is text in the JSON mode");
                camera.fieldOfView = 60; camera.nearClipPlane = 1; camera.farClipPlane = 1000; camera.depth = 0;
                new CameraPacker().Unpack(view, camera);
                Assert.AreEqual(new[] { 40f, 0.5f, 200f, 3f }, new[] { camera.fieldOfView, camera.nearClipPlane, camera.farClipPlane, camera.depth });

                Rigidbody body = go.AddComponent<Rigidbody>();
                Vector3 engineCentre = body.centerOfMass;
                body.isKinematic = true;
                body.mass = 4;
                body.drag = 0.5f;
                byte[] still = new RigidbodyPacker().Pack(body);
                body.isKinematic = false;
                body.mass = 1;
                body.velocity = new Vector3(0, 5, 0);
                using (new SessionScope())
                {
                    new RigidbodyPacker().Unpack(still, body);
                    Assert.IsTrue(body.isKinematic);
                    Assert.AreEqual(4f, body.mass);
                    body.mass = 9;
                }
                Assert.AreEqual(4f, body.mass, "the final action applies the settings again");
                Assert.AreEqual(0.5f, body.drag);
                Assert.AreEqual(engineCentre, body.centerOfMass);

                GameObject shown = Make("Shown");
                MeshRenderer renderer = shown.AddComponent<MeshRenderer>();
                Material first = new Material(Painted());
                renderer.sharedMaterial = first;
                byte[] plain = new RendererPacker().Pack(renderer);
                using (new SessionScope())
                {
                    new RendererPacker().Unpack(plain, renderer);
                    Assert.IsFalse(renderer.enabled, "disabled until the final actions");
                }
                Assert.IsTrue(renderer.enabled);
                Assert.AreSame(first, renderer.sharedMaterial, "no store: the materials stay");
                Assert.IsNull(RendererPacker.materialStore);
                Object.DestroyImmediate(first);
            }
        }
    }
}
