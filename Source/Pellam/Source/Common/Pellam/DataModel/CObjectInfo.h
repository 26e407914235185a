#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/IObjectInfo.h"

namespace Pellam::DataModel
{
    // The one implementation of the object description, and the base of every richer description. Metadata
    // taken from a caller or another description is always held as an owned clone.
    class CObjectInfo : public virtual IObjectInfo
    {
    public:
        explicit CObjectInfo(const char* name = nullptr, const char* description = nullptr,
                             const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
        // The copy has its own event with no listeners.
        CObjectInfo(const CObjectInfo& source);
        explicit CObjectInfo(const IConstObjectInfo& source);
        CObjectInfo& operator=(const CObjectInfo& source);
        ~CObjectInfo() override;

        const char* GetName() const override { return m_name.GetCString(); }
        const char* GetDescription() const override { return m_description.GetCString(); }
        const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override { return m_metadata.Get(); }
        Core::IEventProvider& GetEventProvider() const override { return m_changedEvent; }

        void SetName(const char* text) override;
        void SetDescription(const char* text) override;
        void SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata) override;
        void CopyFrom(const IConstObjectInfo& source) override;
        void CopyNameAndDescription(const IConstObjectInfo& source) override;
        IObjectInfo& Assign(const IObjectInfo& source) override;
        bool IsEqual(const IConstObjectInfo& other) const override;

        // Holds metadata itself, no clone: for a set that a component builds and hands over (owned) or lends.
        void SetMetadataPointer(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned);

        // Twins that notify nothing, so that a richer description can copy several parts and notify once.
        void CopyFromSilent(const IConstObjectInfo& source);
        void CopyNameAndDescriptionSilent(const IConstObjectInfo& source);
        void SetMetadataSilent(const Runtime::IClonableNamedObjectsFactory* metadata);
        void SetMetadataPointerSilent(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned);

        // The spelling the DSP framework's records call.
        void CopyNameAndDescriptionSilently(const IConstObjectInfo& source) { CopyNameAndDescriptionSilent(source); }
        void SetMetadataSilently(const Runtime::IClonableNamedObjectsFactory* metadata) { SetMetadataSilent(metadata); }

    protected:
        void NotifyChanged() const { m_changedEvent.Notify(); }

    private:
        mutable Core::CEventProvider m_changedEvent;
        Core::CCharString m_name;
        Core::CCharString m_description;
        Core::TOwnership<const Runtime::IClonableNamedObjectsFactory> m_metadata;
    };
} // namespace Pellam::DataModel
