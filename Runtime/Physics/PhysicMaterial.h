#pragma once

// The physic-material asset type. No class of this system provides it; references to one are
// kept, written under its type name and followed by the unused-asset collection.
struct PhysicMaterial
{
    static const char* GetClassStringStatic() { return "PhysicMaterial"; }
    static int GetClassIDStatic() { return 134; }
};
