#pragma once

#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Core/IDestroy.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>

namespace Pellam::Runtime
{
    // A table from interface identifier to a holder of that interface. A class that is a dynamic object adds,
    // in its constructor, a borrowing TOwnership of itself (or of a member) for each interface it offers.
    class CDynamicObject : public virtual IDynamicObject
    {
    public:
        CDynamicObject();
        // Pre-sizes the table for objects that offer many interfaces.
        explicit CDynamicObject(int expectedInterfaces);
        // The holders usually point back into the object, so a copy would answer with the original's interfaces.
        CDynamicObject(const CDynamicObject&) = delete;
        CDynamicObject& operator=(const CDynamicObject&) = delete;
        // Deletes every holder; a holder deletes its object only when it owns it.
        ~CDynamicObject() override;

        // Takes the holder in every case: when the identifier is already present (or null) the holder is deleted
        // at once and false is returned. A null holder adds nothing.
        bool AddInterface(Core::IVoid* holder, const char* interfaceID);
        void RemoveInterface(const char* interfaceID);

        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;

    private:
        using CInterfaceMap =
            boost::unordered_map<char*, Core::IVoid*, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

        Core::IVoid* FindHolder(const char* interfaceID) const;

        // Held by pointer to keep the map's implementation out of every header that derives from this class.
        std::unique_ptr<CInterfaceMap> m_Interfaces;
    };
} // namespace Pellam::Runtime

PELLAM_DECLARE_TYPE_INFO(::Pellam::Runtime::CDynamicObject);
