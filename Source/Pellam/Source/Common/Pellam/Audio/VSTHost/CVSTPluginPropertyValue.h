#pragma once

#include "Pellam/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Pellam/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/CCriticalSection.h"

#include <memory>
#include <vector>

namespace Pellam::Audio::VSTHost
{
    // The value of a plug-in slot holding a plug-in of the second-generation format: the bundle, the plug-in's
    // identifier, the name to show while it is missing, and its state record kept while no instance exists. A
    // bundle is stored relative to the plug-in folders and found again when it moved.
    class CVSTPluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
    {
    public:
        // Folders searched when no preference names any.
        static constexpr const char* kDefaultFolder = "/usr/lib/vst";
        // The extension of bundles, left out of stored paths.
        static constexpr const char* kBundleExtension = "so";

        CVSTPluginPropertyValue();
        CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other);
        CVSTPluginPropertyValue& operator=(const CVSTPluginPropertyValue&) = delete;
        ~CVSTPluginPropertyValue() override;

        const void* GetInterface(const char* id) const override;
        void* GetInterface(const char* id) override;
        DataModel::Objects::IDynamicPropertyValue* Clone() const override;
        Core::CCharString GetDisplayText() const;
        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Installs adapter (owned; null keeps the state of the instance it removes) for the bundle and identifier.
        void SetPlugin(CVSTPluginAdapter* adapter, const char* path, int identifier);
        // True when an instance is held afterwards.
        bool LoadPlugin(const char* path, int identifier);
        // The bundle at newPath, when it holds the same plug-in; otherwise nothing changes.
        bool Relocate(const char* newPath);

        const Core::CCharString& GetPath() const { return m_path; }
        int GetPluginID() const { return m_pluginID; }
        bool HasKeptState() const { return m_keptState != nullptr; }
        // The folders in force: the preference's, else the default.
        std::vector<Core::CCharString> GetSearchFolders() const;

    protected:
        void ConnectPreferences(const Runtime::INamedObjectsFactory& preferences) override;
        void DisconnectPreferences() override;

    private:
        using CPreferenceItem = Core::IRefCountItem<DataModel::IConstCaptureString&>;

        void Install(CVSTPluginAdapter* adapter, const char* path, int identifier);

        Core::CCharString m_path;
        Core::CCharString m_pluginName;
        int m_pluginID;
        CPreferenceItem* m_preferences;
        mutable System::CCriticalSection m_lock;
        std::unique_ptr<CVSTStateData> m_keptState;
    };
} // namespace Pellam::Audio::VSTHost

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::VSTHost::CVSTPluginPropertyValue);
