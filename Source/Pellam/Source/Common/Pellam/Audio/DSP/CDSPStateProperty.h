#pragma once

#include "Pellam/DataModel/CCaptureCustomProperty.h"

namespace Pellam::Core
{
    class ILock;
} // namespace Pellam::Core

namespace Pellam::Audio::DSP
{
    class IFilter;

    // A DSP object's internal state seen as a custom property whose value is a CDSPStatePropertyValue. Reading
    // the value writes the current state into the held document; storing a value reads its document into the
    // state. Both happen under the given lock (the plug-in core's main lock), so the state never changes under
    // a processing block. Used on the interface thread.
    class CDSPStateProperty : public DataModel::Objects::CCaptureCustomProperty
    {
    public:
        // Neither is owned; either may be null. Starts with an empty state document; the module's state is left
        // as it is.
        CDSPStateProperty(IFilter* filter, Core::ILock* lock);
        CDSPStateProperty(const CDSPStateProperty&) = delete;
        CDSPStateProperty& operator=(const CDSPStateProperty&) = delete;
        ~CDSPStateProperty() override;

        const DataModel::Objects::IDynamicPropertyValue& GetStoredValue() const override;
        // The value is always kept and announced, since state values never compare equal.
        void StoreValue(const DataModel::Objects::IDynamicPropertyValue& value) override;

    private:
        IFilter* m_filter;
        // Taken inside the capture's own lock; distinct from it.
        Core::ILock* m_lock;
    };
} // namespace Pellam::Audio::DSP
