#pragma once

#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IDynamicObject.h"

namespace Pellam::Runtime
{
    // The write side. Ownership values are those of TOwnership: 1, the dictionary deletes the object when its
    // entry goes; 0, it only borrows it.
    class IDynamicObjectsDictionary : public virtual IConstDynamicObjectsDictionary
    {
    public:
        ~IDynamicObjectsDictionary() override = default;
        virtual void Clear() = 0;
        // False when the name is taken; an object passed as owned is then already deleted.
        virtual bool AddObject(const char* name, IDynamicObject* object, int ownership) = 0;
        virtual void RemoveObject(const char* name) = 0;
        // Hands the object back without deleting it; *ownership tells whether the caller now owns it.
        virtual IDynamicObject* DetachObject(const char* name, int* ownership) = 0;
    };
} // namespace Pellam::Runtime
