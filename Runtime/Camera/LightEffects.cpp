/*
 * Forwards what lights ask for in halos and flares to the managers that hold them. One object
 * without state of its own serves every caller, so handles belong to the managers and are passed
 * through unchanged. The halo manager is fetched again on each call, since it may be absent.
 */
#include "Runtime/Camera/LightEffects.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Light.h"

namespace
{
    // Without a halo manager in the level a light gets no halo (handle 0) and tries again at
    // its next update.
    class HaloAndFlareLightEffects : public ILightEffects
    {
    public:
        int AddHalo() override
        {
            HaloManager* manager = GetHaloManager();
            return manager != nullptr ? manager->AddHalo() : 0;
        }
        void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, UInt32 layerMask) override
        {
            if (HaloManager* manager = GetHaloManager())
                manager->UpdateHalo(handle, position, color, size, int(layerMask));
        }
        void DeleteHalo(int handle) override
        {
            if (HaloManager* manager = GetHaloManager())
                manager->DeleteHalo(handle);
        }
        int AddFlare() override { return GetFlareManager().AddFlare(); }
        void UpdateFlare(int handle, Object* flare, const Vector3f& position, bool infinite, float brightness,
                         const ColorRGBAf& color, UInt32 layerMask, UInt32 ignoreLayers) override
        {
            // An object of another class is passed on as a null asset, just like a missing one;
            // the cast is made only after the class check has succeeded.
            Flare* asset = flare != nullptr && flare->IsDerivedFrom(ClassID_Flare) ? static_cast<Flare*>(flare) : nullptr;
            GetFlareManager().UpdateFlare(handle, asset, position, infinite, brightness, color, int(layerMask),
                                          int(ignoreLayers));
        }
        // A light going after the flare manager has nothing left to free.
        void DeleteFlare(int handle) override
        {
            if (FlareManager* manager = GetFlareManagerPtr())
                manager->DeleteFlare(handle);
        }
    };
}

ILightEffects& GetHaloAndFlareLightEffects()
{
    // Built on the first call and kept until the program exits, so the returned reference can be
    // stored.
    static HaloAndFlareLightEffects effects;
    return effects;
}
