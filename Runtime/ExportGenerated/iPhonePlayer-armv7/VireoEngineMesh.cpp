// Internal calls of VireoEngine.Mesh, in the order the managed class declares them.
#include <cstring>
#include <string>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Resolves the managed object without asking whether scripts may read the data. Use Accessible
    // instead where a refusal should be logged.
    Mesh* Self(ScriptingObject* self) { return ScriptingObjectToNativeOrThrow<Mesh>(self); }

    // The mesh when scripts may touch its data; otherwise the refusal is logged.
    Mesh* Accessible(ScriptingObject* self, const char* what)
    {
        // A missing mesh returns null without the access message below, since there is no mesh to
        // name.
        Mesh* mesh = Self(self);
        if (mesh == nullptr)
            return nullptr;
        if (!mesh->CanAccessFromScript())
        {
            // The text is used as a format with the mesh name as its one argument, so each
            // caller's message must hold exactly one %s.
            ErrorString(FormatString(what, mesh->GetName()));
            return nullptr;
        }
        return mesh;
    }

    // Finds a managed value type of the engine by name, for use as the element type of a new
    // array. It gives null if the manager, the image or the class is missing, and NewArray then
    // returns null as well.
    MonoClass* EngineValueClass(const char* name)
    {
        MonoManager* manager = GetMonoManagerPtr();
        MonoImage* image = manager != nullptr ? ToMono(manager->GetEngineImage()) : nullptr;
        return image != nullptr ? mono_class_from_name(image, "VireoEngine", name) : nullptr;
    }

    // A new managed array of count value-type elements of elementSize bytes, copied from the
    // strided source (null: zeros).
    template<class T>
    ScriptingArray* NewArray(MonoClass* klass, const UInt8* source, int stride, size_t count)
    {
        // Without an element class no array can be made, so the script gets null here, not an
        // empty array.
        if (klass == nullptr)
            return nullptr;
        // A null source always gives an array of length 0, whatever count was passed.
        if (source == nullptr)
            count = 0;
        // sizeof(T) must equal the size of the managed element: the array is laid out by klass,
        // but the copy below steps by T.
        MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(count));
        char* out = mono_array_addr_with_size(array, int(sizeof(T)), 0);
        // When the source is tightly packed it is copied in one block: 100 Vector3f with stride 12
        // are 1200 bytes. Otherwise each element is picked out of its vertex. With stride 32,
        // element 2 is read at byte 64 and written at byte 24.
        if (size_t(stride) == sizeof(T))
        {
            // memcpy must not be given a null pointer even for zero bytes, and an empty list may
            // well have one.
            if (count != 0)
                std::memcpy(out, source, count * sizeof(T));
        }
        else
            for (size_t i = 0; i < count; ++i)
                std::memcpy(out + i * sizeof(T), source + i * size_t(stride), sizeof(T));
        return reinterpret_cast<ScriptingArray*>(array);
    }

    // Copies one vertex channel into a new managed array. Because it is a copy, changes a script
    // makes to the array reach the mesh only when it is assigned back.
    ScriptingArray* ChannelArray(Mesh* mesh, int channel, const char* klass, size_t elementSize)
    {
        // A refused or missing mesh gives an empty array of the right class. The float type
        // argument has no effect, as no element is copied.
        if (mesh == nullptr)
            return NewArray<float>(EngineValueClass(klass), nullptr, 0, 0);
        const VertexData& vd = mesh->GetVertexData();
        // Null when the mesh does not have this channel; the count below then becomes 0 and the
        // script gets an empty array.
        const UInt8* data = vd.GetChannelData(channel);
        MonoClass* k = EngineValueClass(klass);
        const size_t n = data != nullptr ? vd.GetVertexCount() : 0;
        // The size selects the type that is copied: 8 bytes for two floats, 12 for three, and
        // anything else is taken as four. A channel with elements of another size needs its own
        // case.
        switch (elementSize)
        {
        case 8: return NewArray<Vector2f>(k, data, vd.GetChannelStride(channel), n);
        case 12: return NewArray<Vector3f>(k, data, vd.GetChannelStride(channel), n);
        default: return NewArray<Vector4f>(k, data, vd.GetChannelStride(channel), n);
        }
    }

    // Gives a view of a managed array's elements. Nothing is copied, so the pointer is meant for
    // use during the call only. T must have the same size as the managed element.
    template<class T>
    const T* ArrayData(ScriptingArray* array, size_t& count)
    {
        // A null array counts as length 0, so setters treat null and empty alike: both pass on a
        // null pointer with count 0.
        count = size_t(GetScriptingArraySizeOrZero(array));
        return count != 0 ? reinterpret_cast<const T*>(GetScriptingArrayStart(array, int(sizeof(T)))) : nullptr;
    }

    // Copies an index list into a new managed int array. The four bytes of each index are kept as
    // they are, unsigned here and signed on the managed side.
    ScriptingArray* IndexArray(const dynamic_array<UInt32>& list)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), uintptr_t(list.size()));
        // Skipped for an empty list, whose data pointer may be null.
        if (!list.empty())
            std::memcpy(mono_array_addr_with_size(array, 4, 0), list.data(), list.size() * 4);
        return reinterpret_cast<ScriptingArray*>(array);
    }

    // Returned where the mesh is missing or refused, so scripts can read the length of the result
    // without a null test.
    ScriptingArray* EmptyIndexArray()
    {
        return IndexArray(dynamic_array<UInt32>(kMemGeometryTemp));
    }

    // Makes the native mesh for a new managed one. The mesh is reset, then bound, then woken, so
    // it has its default state before the managed object can reach it and is already bound when
    // AwakeAfterLoad runs.
    void Mesh_CUSTOM_Internal_Create(ScriptingObject* mono)
    {
        // The cast relies on ClassID_Mesh producing a Mesh. If creation fails, the managed object
        // stays unbound.
        Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        if (mesh == nullptr)
            return;
        mesh->Reset();
        BindScriptingObject(mono, mesh);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    void Mesh_CUSTOM_Clear(ScriptingObject* self, ScriptingBool keepVertexLayout)
    {
        // Uses Self, so a mesh whose data scripts may not access can still be cleared.
        if (Mesh* mesh = Self(self))
            mesh->Clear(keepVertexLayout != 0);
    }

    ScriptingBool Mesh_Get_Custom_PropIsReadable(ScriptingObject* self)
    {
        Mesh* mesh = Self(self);
        // Reports the readable flag, which is asked separately from the access test that
        // Accessible applies.
        return mesh != nullptr && mesh->GetIsReadable() ? 1 : 0;
    }

    ScriptingBool Mesh_Get_Custom_PropCanAccess(ScriptingObject* self)
    {
        Mesh* mesh = Self(self);
        // The same test that Accessible makes, so a script can ask first and avoid the logged
        // error.
        return mesh != nullptr && mesh->CanAccessFromScript() ? 1 : 0;
    }

// Defines the getter and setter of one float channel. Name is pasted into both function names and
// quoted into the message. Setter is an expression placed where mesh, data and count are in scope,
// so it must use exactly those names. A refused getter returns an empty array and a refused setter
// changes nothing. The size of Element picks the case in ChannelArray, so it has to be 8, 12 or 16
// bytes.
#define VIREO_MESH_CHANNEL(Name, Channel, ManagedClass, Element, Setter)                                   \
    ScriptingArray* Mesh_Get_Custom_Prop_##Name(ScriptingObject* self)                                    \
    {                                                                                                     \
        return ChannelArray(Accessible(self, "Not allowed to access " #Name " on mesh '%s'"), Channel,   \
                            ManagedClass, sizeof(Element));                                               \
    }                                                                                                     \
    void Mesh_Set_Custom_Prop_##Name(ScriptingObject* self, ScriptingArray* value)                        \
    {                                                                                                     \
        Mesh* mesh = Accessible(self, "Not allowed to access " #Name " on mesh '%s'");                   \
        if (mesh == nullptr)                                                                              \
            return;                                                                                       \
        size_t count;                                                                                     \
        const Element* data = ArrayData<Element>(value, count);                                           \
        Setter;                                                                                           \
    }

    // This line yields Mesh_Get_Custom_Prop_vertices and Mesh_Set_Custom_Prop_vertices, the names
    // registered below. Vector3f is 12 bytes, so the getter takes the three-float case. The
    // managed class name and the native element type must describe the same layout.
    VIREO_MESH_CHANNEL(vertices, kVertexChannelPosition, "Vector3", Vector3f, mesh->SetVertices(data, count))
    VIREO_MESH_CHANNEL(normals, kVertexChannelNormal, "Vector3", Vector3f, mesh->SetNormals(data, count))
    VIREO_MESH_CHANNEL(tangents, kVertexChannelTangent, "Vector4", Vector4f, mesh->SetTangents(data, count))
    VIREO_MESH_CHANNEL(uv, kVertexChannelTexCoord0, "Vector2", Vector2f, mesh->SetUv(0, data, count))
    VIREO_MESH_CHANNEL(uv2, kVertexChannelTexCoord1, "Vector2", Vector2f, mesh->SetUv(1, data, count))
#undef VIREO_MESH_CHANNEL

    void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptingObject* self, AABB* value)
    {
        // Bounds are available even when the vertex data is not accessible. If the mesh is
        // missing, *value is not written.
        if (Mesh* mesh = Self(self))
            *value = mesh->GetBounds();
    }

    void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptingObject* self, const AABB* value)
    {
        if (Mesh* mesh = Self(self))
            mesh->SetBounds(*value);
    }

    // Gives the colours as floats. They are not copied straight from the channel as in the
    // colors32 getter, but unpacked by the mesh into a temporary list first.
    ScriptingArray* Mesh_Get_Custom_PropColors(ScriptingObject* self)
    {
        Mesh* mesh = Accessible(self, "Not allowed to access colors on mesh '%s'");
        // Without a colour channel the list stays empty, so the script gets an empty array and not
        // one filled with a default colour.
        const bool present = mesh != nullptr && mesh->GetVertexData().GetChannelData(kVertexChannelColor) != nullptr;
        dynamic_array<ColorRGBAf> colors(kMemGeometryTemp);
        if (present)
        {
            // The new elements hold garbage until GetColors has written one colour for each
            // vertex, so nothing may read the list between these two lines.
            colors.resize_uninitialized(mesh->GetVertexCount());
            mesh->GetColors(colors.data());
        }
        // The temporary list is packed, so its stride is the element size and NewArray copies it
        // in one block.
        return NewArray<ColorRGBAf>(EngineValueClass("Color"), reinterpret_cast<const UInt8*>(colors.data()),
                                    int(sizeof(ColorRGBAf)), colors.size());
    }

    void Mesh_Set_Custom_PropColors(ScriptingObject* self, ScriptingArray* value)
    {
        Mesh* mesh = Accessible(self, "Not allowed to access colors on mesh '%s'");
        if (mesh == nullptr)
            return;
        size_t count;
        const ColorRGBAf* data = ArrayData<ColorRGBAf>(value, count);
        // Null or empty input arrives here as a null pointer with count 0.
        mesh->SetColors(data, count);
    }

    // Reads the same channel as the colors getter, but takes the stored bytes directly as
    // ColorRGBA32, without a conversion.
    ScriptingArray* Mesh_Get_Custom_PropColors32(ScriptingObject* self)
    {
        Mesh* mesh = Accessible(self, "Not allowed to access colors on mesh '%s'");
        const VertexData* vd = mesh != nullptr ? &mesh->GetVertexData() : nullptr;
        const UInt8* data = vd != nullptr ? vd->GetChannelData(kVertexChannelColor) : nullptr;
        // The stride and count are asked for only if the channel exists; vd may be null otherwise.
        // An absent channel ends up as an empty array.
        return NewArray<ColorRGBA32>(EngineValueClass("Color32"), data, data != nullptr ? vd->GetChannelStride(kVertexChannelColor) : 0,
                                     data != nullptr ? vd->GetVertexCount() : 0);
    }

    void Mesh_Set_Custom_PropColors32(ScriptingObject* self, ScriptingArray* value)
    {
        Mesh* mesh = Accessible(self, "Not allowed to access colors on mesh '%s'");
        if (mesh == nullptr)
            return;
        size_t count;
        const ColorRGBA32* data = ArrayData<ColorRGBA32>(value, count);
        mesh->SetColors32(data, count);
    }

    void Mesh_CUSTOM_RecalculateBounds(ScriptingObject* self)
    {
        // The vertices have to be read for this, so it asks for access, unlike reading or setting
        // the bounds.
        if (Mesh* mesh = Accessible(self, "Not allowed to call RecalculateBounds() on mesh '%s'"))
            mesh->RecalculateBounds();
    }

    void Mesh_CUSTOM_RecalculateNormals(ScriptingObject* self)
    {
        if (Mesh* mesh = Accessible(self, "Not allowed to call RecalculateNormals() on mesh '%s'"))
            mesh->RecalculateNormals();
    }

    // Does nothing to the mesh. It still has to exist, because the managed method is registered to
    // it below.
    void Mesh_CUSTOM_Optimize(ScriptingObject*) {}

    // Returns the triangles of the mesh as a whole; GetTriangles below takes a single submesh.
    ScriptingArray* Mesh_Get_Custom_PropTriangles(ScriptingObject* self)
    {
        Mesh* mesh = Accessible(self, "Not allowed to access triangles on mesh '%s'");
        if (mesh == nullptr)
            return EmptyIndexArray();
        dynamic_array<UInt32> list(kMemGeometryTemp);
        mesh->GetTriangles(list);
        return IndexArray(list);
    }

    void Mesh_Set_Custom_PropTriangles(ScriptingObject* self, ScriptingArray* value)
    {
        Mesh* mesh = Accessible(self, "Not allowed to access triangles on mesh '%s'");
        if (mesh == nullptr)
            return;
        size_t count;
        // Managed ints are read as unsigned, so a negative index such as -1 becomes 4294967295.
        const UInt32* data = ArrayData<UInt32>(value, count);
        // Checked before the other submeshes go, so a refused list changes nothing.
        if (!mesh->CheckIndices(data, UInt32(count), kTopologyTriangles, false))
            return;
        // The given list replaces all submeshes. The count is set first, so that submesh 0 exists
        // even on a mesh that had none and the indices of any others are gone.
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(data, UInt32(count), 0, kTopologyTriangles);
    }

    ScriptingArray* Mesh_CUSTOM_GetTriangles(ScriptingObject* self, int submesh)
    {
        Mesh* mesh = Accessible(self, "Not allowed to call GetTriangles() on mesh '%s'");
        if (mesh == nullptr)
            return EmptyIndexArray();
        dynamic_array<UInt32> list(kMemGeometryTemp);
        // The submesh number is converted to unsigned, so -1 reaches the mesh as 4294967295.
        mesh->GetSubMeshTriangles(list, UInt32(submesh));
        return IndexArray(list);
    }

    void Mesh_CUSTOM_SetTriangles(ScriptingObject* self, ScriptingArray* triangles, int submesh)
    {
        Mesh* mesh = Accessible(self, "Not allowed to call SetTriangles() on mesh '%s'");
        if (mesh == nullptr)
            return;
        size_t count;
        const UInt32* data = ArrayData<UInt32>(triangles, count);
        // Replaces the indices of this submesh only; the number of submeshes is not changed here,
        // as it is when the triangles property is set.
        mesh->SetIndices(data, UInt32(count), UInt32(submesh), kTopologyTriangles);
    }

    ScriptingArray* Mesh_CUSTOM_GetIndices(ScriptingObject* self, int submesh)
    {
        Mesh* mesh = Accessible(self, "Not allowed to call GetIndices() on mesh '%s'");
        if (mesh == nullptr)
            return EmptyIndexArray();
        dynamic_array<UInt32> list(kMemGeometryTemp);
        // Fetches the submesh's own index list, where GetTriangles asks for triangles instead.
        // What the indices mean depends on the topology, which GetTopology reports.
        mesh->GetIndices(list, UInt32(submesh));
        return IndexArray(list);
    }

    void Mesh_CUSTOM_SetIndices(ScriptingObject* self, ScriptingArray* indices, int topology, int submesh)
    {
        Mesh* mesh = Accessible(self, "Not allowed to call SetIndices() on mesh '%s'");
        if (mesh == nullptr)
            return;
        size_t count;
        const UInt32* data = ArrayData<UInt32>(indices, count);
        // The topology number is handed on as the script gave it.
        mesh->SetIndices(data, UInt32(count), UInt32(submesh), topology);
    }

    int Mesh_CUSTOM_GetTopology(ScriptingObject* self, int submesh)
    {
        Mesh* mesh = Self(self);
        if (mesh == nullptr)
            return 0;
        // One test covers both ends: -1 turns into 4294967295 and fails it just as an index equal
        // to the count does.
        if (UInt32(submesh) >= mesh->GetSubMeshCount())
        {
            // Logged, not raised. The 0 returned is the same value a missing mesh gives, so it
            // does not by itself show a failure.
            ErrorString("Failed getting topology. Submesh index is out of bounds.");
            return 0;
        }
        return mesh->GetSubMesh(UInt32(submesh)).topology;
    }

    int Mesh_Get_Custom_PropVertexCount(ScriptingObject* self)
    {
        Mesh* mesh = Self(self);
        // The count is readable without script access to the data.
        return mesh != nullptr ? int(mesh->GetVertexCount()) : 0;
    }

    int Mesh_Get_Custom_PropSubMeshCount(ScriptingObject* self)
    {
        Mesh* mesh = Self(self);
        return mesh != nullptr ? int(mesh->GetSubMeshCount()) : 0;
    }

    void Mesh_Set_Custom_PropSubMeshCount(ScriptingObject* self, int count)
    {
        Mesh* mesh = Self(self);
        if (mesh == nullptr)
            return;
        // Must be tested before the conversion below, which would turn -1 into a request for
        // 4294967295 submeshes.
        if (count < 0)
        {
            ErrorString("subMeshCount can't be set to negative value");
            return;
        }
        mesh->SetSubMeshCount(UInt32(count));
    }

    // Strips are not stored as such: the strip is expanded and the submesh becomes an ordinary
    // triangle list.
    void Mesh_CUSTOM_SetTriangleStrip(ScriptingObject* self, ScriptingArray* strip, int submesh)
    {
        Mesh* mesh = Self(self);
        if (mesh == nullptr)
            return;
        size_t count;
        const UInt32* data = ArrayData<UInt32>(strip, count);
        dynamic_array<UInt32> triangles(kMemGeometryTemp);
        // A strip of n indices describes at most n - 2 triangles, so 5 indices give up to 3
        // triangles, or 9 indices in the list.
        AppendStripAsTriangles(data, int(count), triangles);
        mesh->SetIndices(triangles.data(), UInt32(triangles.size()), UInt32(submesh), kTopologyTriangles);
    }

    // Builds a strip anew from the submesh's triangles. It need not equal the one passed to
    // SetTriangleStrip, since only the triangles were kept.
    ScriptingArray* Mesh_CUSTOM_GetTriangleStrip(ScriptingObject* self, int submesh)
    {
        Mesh* mesh = Self(self);
        if (mesh == nullptr)
            return EmptyIndexArray();
        dynamic_array<UInt32> triangles(kMemGeometryTemp), strip(kMemGeometryTemp);
        mesh->GetSubMeshTriangles(triangles, UInt32(submesh));
        Stripify(triangles.data(), int(triangles.size()), strip);
        return IndexArray(strip);
    }

    ScriptingArray* Mesh_Get_Custom_PropBoneWeights(ScriptingObject* self)
    {
        Mesh* mesh = Self(self);
        const dynamic_array<BoneInfluence>* skin = mesh != nullptr ? &mesh->GetSkin() : nullptr;
        // The influences are copied byte for byte, so BoneInfluence must keep the same layout as
        // the managed BoneWeight. A missing mesh or an empty skin gives an empty array.
        return NewArray<BoneInfluence>(EngineValueClass("BoneWeight"),
                                       skin != nullptr ? reinterpret_cast<const UInt8*>(skin->data()) : nullptr,
                                       int(sizeof(BoneInfluence)), skin != nullptr ? skin->size() : 0);
    }

    void Mesh_Set_Custom_PropBoneWeights(ScriptingObject* self, ScriptingArray* value)
    {
        Mesh* mesh = Self(self);
        if (mesh == nullptr)
            return;
        size_t count;
        const BoneInfluence* data = ArrayData<BoneInfluence>(value, count);
        // The elements are taken directly from the managed array in the same shared layout that
        // the getter relies on.
        mesh->SetBoneWeights(data, count);
    }

    ScriptingArray* Mesh_Get_Custom_PropBindposes(ScriptingObject* self)
    {
        Mesh* mesh = Self(self);
        const dynamic_array<Matrix4x4f>* poses = mesh != nullptr ? &mesh->GetBindposes() : nullptr;
        // Copied as whole matrices, so Matrix4x4f and the managed Matrix4x4 must agree in size and
        // element order.
        return NewArray<Matrix4x4f>(EngineValueClass("Matrix4x4"),
                                    poses != nullptr ? reinterpret_cast<const UInt8*>(poses->data()) : nullptr,
                                    int(sizeof(Matrix4x4f)), poses != nullptr ? poses->size() : 0);
    }

    void Mesh_Set_Custom_PropBindposes(ScriptingObject* self, ScriptingArray* value)
    {
        Mesh* mesh = Self(self);
        if (mesh == nullptr)
            return;
        size_t count;
        const Matrix4x4f* data = ArrayData<Matrix4x4f>(value, count);
        // A null or empty array arrives as a null pointer with count 0.
        mesh->SetBindposes(data, count);
    }

    void Mesh_CUSTOM_MarkDynamic(ScriptingObject* self)
    {
        Mesh* mesh = Self(self);
        // Tested here instead of through Accessible, so a refusal is silent: the mesh is left as
        // it is and nothing is logged.
        if (mesh != nullptr && mesh->CanAccessFromScript())
            mesh->MarkDynamic();
    }

    // Parallel arrays of one length; the managed side builds them from its instances.
    void Mesh_CUSTOM_Internal_CombineMeshes(ScriptingObject* self, ScriptingArray* meshes, ScriptingArray* subMeshIndices,
                                            ScriptingArray* transforms, ScriptingBool mergeSubMeshes, ScriptingBool useMatrices)
    {
        Mesh* target = Self(self);
        if (target == nullptr)
            return;
        // A null meshes array counts as 0, and the other two must then be null or empty as well.
        const int n = GetScriptingArraySizeOrZero(meshes);
        // The loop below indexes all three arrays with one counter, so unequal lengths would read
        // past the shorter one. The call ends without a message and the target is unchanged.
        if (GetScriptingArraySizeOrZero(subMeshIndices) != n || GetScriptingArraySizeOrZero(transforms) != n)
            return;
        CombineInstances instances(static_cast<size_t>(n));
        // With no instances the array starts are not asked for, but CombineMeshes still runs with
        // an empty list.
        if (n != 0)
        {
            // This array holds references, so its elements are pointer sized, 4 bytes on armv7;
            // the other two hold their values in place.
            ScriptingObject* const* objects = reinterpret_cast<ScriptingObject* const*>(GetScriptingArrayStart(meshes, int(sizeof(void*))));
            const int* indices = reinterpret_cast<const int*>(GetScriptingArrayStart(subMeshIndices, int(sizeof(int))));
            const Matrix4x4f* matrices = reinterpret_cast<const Matrix4x4f*>(GetScriptingArrayStart(transforms, int(sizeof(Matrix4x4f))));
            for (int i = 0; i < n; ++i)
            {
                // The plain lookup is used, so a missing mesh does not stop the loop; its entry is
                // passed on with whatever the lookup returned.
                instances[size_t(i)].mesh = ScriptingObjectToNative<Mesh>(objects[i]);
                instances[size_t(i)].subMeshIndex = indices[i];
                instances[size_t(i)].transform = matrices[i];
            }
        }
        // The transforms are filled in whether or not they are used, so their array must have full
        // length even when useMatrices is false.
        CombineMeshes(instances, *target, mergeSubMeshes != 0, useMatrices != 0);
    }
}

// Channel accessors carry an underscore after Prop because the macro above pastes their names
// together; the handwritten ones do not. A misspelt function name fails to compile here.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__Internal_Create, Mesh_CUSTOM_Internal_Create)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__Clear, Mesh_CUSTOM_Clear)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_isReadable, Mesh_Get_Custom_PropIsReadable)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_canAccess, Mesh_Get_Custom_PropCanAccess)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_vertices, Mesh_Get_Custom_Prop_vertices)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_vertices, Mesh_Set_Custom_Prop_vertices)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_normals, Mesh_Get_Custom_Prop_normals)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_normals, Mesh_Set_Custom_Prop_normals)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_tangents, Mesh_Get_Custom_Prop_tangents)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_tangents, Mesh_Set_Custom_Prop_tangents)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_uv, Mesh_Get_Custom_Prop_uv)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_uv, Mesh_Set_Custom_Prop_uv)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_uv2, Mesh_Get_Custom_Prop_uv2)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_uv2, Mesh_Set_Custom_Prop_uv2)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__INTERNAL_get_bounds, Mesh_CUSTOM_INTERNAL_get_bounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__INTERNAL_set_bounds, Mesh_CUSTOM_INTERNAL_set_bounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_colors, Mesh_Get_Custom_PropColors)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_colors, Mesh_Set_Custom_PropColors)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_colors32, Mesh_Get_Custom_PropColors32)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_colors32, Mesh_Set_Custom_PropColors32)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__RecalculateBounds, Mesh_CUSTOM_RecalculateBounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__RecalculateNormals, Mesh_CUSTOM_RecalculateNormals)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__Optimize, Mesh_CUSTOM_Optimize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_triangles, Mesh_Get_Custom_PropTriangles)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_triangles, Mesh_Set_Custom_PropTriangles)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__GetTriangles, Mesh_CUSTOM_GetTriangles)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__SetTriangles, Mesh_CUSTOM_SetTriangles)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__GetIndices, Mesh_CUSTOM_GetIndices)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__SetIndices, Mesh_CUSTOM_SetIndices)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__GetTopology, Mesh_CUSTOM_GetTopology)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_vertexCount, Mesh_Get_Custom_PropVertexCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_subMeshCount, Mesh_Get_Custom_PropSubMeshCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_subMeshCount, Mesh_Set_Custom_PropSubMeshCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__SetTriangleStrip, Mesh_CUSTOM_SetTriangleStrip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__GetTriangleStrip, Mesh_CUSTOM_GetTriangleStrip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_boneWeights, Mesh_Get_Custom_PropBoneWeights)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_boneWeights, Mesh_Set_Custom_PropBoneWeights)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__get_bindposes, Mesh_Get_Custom_PropBindposes)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__set_bindposes, Mesh_Set_Custom_PropBindposes)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__MarkDynamic, Mesh_CUSTOM_MarkDynamic)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Mesh__Internal_CombineMeshes, Mesh_CUSTOM_Internal_CombineMeshes)
