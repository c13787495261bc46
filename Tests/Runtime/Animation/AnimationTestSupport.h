#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"

// The object model with legacy animation's classes registered and initialised, once per
// process; every test destroys what it creates.
void EnsureAnimationModel();

template<class T>
T* NewObject()
{
    EnsureAnimationModel();
    return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemAnimation, kCreateObjectDefault));
}

// Every report made while it lives: (message, mode, instance ID).
class AnimationReports
{
public:
    struct Entry
    {
        std::string message;
        int mode;
        int instanceID;
    };
    AnimationReports();
    ~AnimationReports();
    const std::vector<Entry>& Entries() const;
    int Count(const std::string& message) const;
};
