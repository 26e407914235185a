#pragma once

#include "Pellam/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Pellam/Core/CCharString.h"

#include <memory>

namespace Pellam::Audio::PluginHost
{
    // The value of a plug-in slot holding a built-in module, made by its class identifier through the object
    // factories. The module's state is stored as XML text; when the module cannot be made, that text is kept, so
    // that the slot is saved again unchanged.
    class CBuiltInPluginPropertyValue : public CAudioPluginPropertyValue
    {
    public:
        CBuiltInPluginPropertyValue();
        CBuiltInPluginPropertyValue(const CBuiltInPluginPropertyValue& other);
        CBuiltInPluginPropertyValue& operator=(const CBuiltInPluginPropertyValue&) = delete;
        ~CBuiltInPluginPropertyValue() override;

        const void* GetInterface(const char* id) const override;
        void* GetInterface(const char* id) override;
        DataModel::Objects::IDynamicPropertyValue* Clone() const override;
        // The module's product name; without a module, the last name read.
        Core::CCharString GetDisplayText() const;
        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // True when a module is held afterwards.
        bool LoadModule(const char* pluginID);
        const Core::CCharString& GetPluginID() const { return m_pluginID; }
        bool HasHeldState() const { return m_savedState != nullptr; }

    protected:
        void ConnectPreferences(const Runtime::INamedObjectsFactory&) override {}
        void DisconnectPreferences() override {}

    private:
        void SetModule(Plugin::IAudioPlugin* module, const char* pluginID);
        // The attribute the state is stored under: a name made of "plugin" and the identifier.
        Core::CCharString StateKey() const;

        Core::CCharString m_pluginName;
        Core::CCharString m_pluginID;
        std::unique_ptr<Core::CCharString> m_savedState;
    };
} // namespace Pellam::Audio::PluginHost

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::PluginHost::CBuiltInPluginPropertyValue);
