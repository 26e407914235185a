#pragma once

#include "Pellam/Audio/AUHost/CAUPluginAdapter.h"
#include "Pellam/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <memory>

namespace Pellam::Audio::AUHost
{
    // The value of a plug-in slot holding an Audio Unit: which unit (component description and name), the unit's
    // adapter while it is loaded, and its state record kept while the unit cannot be opened, so that saving again
    // loses nothing.
    class CAUPluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
    {
    public:
        CAUPluginPropertyValue();
        CAUPluginPropertyValue(const CAUPluginPropertyValue& other);
        CAUPluginPropertyValue& operator=(const CAUPluginPropertyValue&) = delete;
        ~CAUPluginPropertyValue() override;

        const void* GetInterface(const char* id) const override;
        void* GetInterface(const char* id) override;
        DataModel::Objects::IDynamicPropertyValue* Clone() const override;
        // The loaded unit's name, else the stored name.
        Core::CCharString GetDisplayText() const;
        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Opens the unit; true when a unit is loaded afterwards.
        bool LoadPlugin(const Platform::AudioUnit::AudioComponentDescription& description, const char* name);
        // Puts the adapter (owned; null: the unit is missing, its state is kept) in place for the description.
        void InstallPlugin(CAUPluginAdapter* adapter,
                           const Platform::AudioUnit::AudioComponentDescription& description);

        // "plugin<type>_<manufacturer>_<subtype>", each an unsigned decimal number.
        static Core::CCharString
        GetStateAttributeName(const Platform::AudioUnit::AudioComponentDescription& description);

        const Platform::AudioUnit::AudioComponentDescription& GetDescription() const { return m_description; }
        const Core::CCharString& GetName() const { return m_name; }
        bool HasDetachedState() const { return m_detachedState != nullptr; }

    protected:
        void ConnectPreferences(const Runtime::INamedObjectsFactory&) override {}
        void DisconnectPreferences() override {}

    private:
        Platform::AudioUnit::AudioComponentDescription m_description;
        Core::CCharString m_name;
        std::unique_ptr<CAUStateData> m_detachedState;
    };
} // namespace Pellam::Audio::AUHost

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::AUHost::CAUPluginPropertyValue);
