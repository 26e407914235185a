#pragma once

#include "Pellam/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Pellam/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Platform/VST3/FUnknown.h"

#include <memory>
#include <string>

namespace Pellam::Audio::VST3Host
{
    // A state record of a hosted plug-in kept while no instance takes it.
    class CVST3StateData : public virtual Serialization::ISerializable
    {
    public:
        CVST3StateData() = default;
        CVST3StateData(const CVST3StateData& other)
            : ISerialize(), IDeSerialize(), ISerializable(), m_data(other.m_data)
        {}
        CVST3StateData& operator=(const CVST3StateData&) = delete;
        ~CVST3StateData() override = default;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        Serialization::CMemDataObject m_data;
    };

    // The value of a plug-in slot holding a plug-in of the third-generation format: the bundle, the class inside
    // it, the name to show while it is missing, and its state record kept while no instance exists. A bundle in
    // the default folder is stored relative to it, and found again there when it moved or was renamed.
    class CVST3PluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
    {
    public:
        static constexpr const char* kBundleExtension = "vst3";

        // The folder bundles are installed in ("/usr/lib/vst3" unless a test sets another).
        static Core::CCharString GetDefaultFolder();
        static void SetDefaultFolder(const char* folder);
        static const char* GetDefaultExtension() { return kBundleExtension; }
        // 32 upper-case hexadecimal digits, the bytes in memory order; false (id unchanged) for another length or
        // a character that is no digit.
        static std::string ClassIDToText(const Platform::VST3::FUID& id);
        static bool TextToClassID(const char* text, Platform::VST3::FUID& id);

        CVST3PluginPropertyValue();
        CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other);
        CVST3PluginPropertyValue& operator=(const CVST3PluginPropertyValue&) = delete;
        ~CVST3PluginPropertyValue() override;

        const void* GetInterface(const char* id) const override;
        void* GetInterface(const char* id) override;
        DataModel::Objects::IDynamicPropertyValue* Clone() const override;
        Core::CCharString GetDisplayText() const;
        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // True when a plug-in is held afterwards; otherwise path, class and kept state stay for later.
        bool LoadPlugin(const char* path, const Platform::VST3::FUID& classID);
        // Installs adapter (owned); null drops the plug-in and keeps its state.
        void SetPlugin(CVST3PluginAdapter* adapter, const char* path, const Platform::VST3::FUID& classID);
        // The same class from the bundle at path; false leaves the value unchanged.
        bool Relocate(const char* path);

        const Core::CCharString& GetPath() const { return m_path; }
        const Platform::VST3::FUID& GetClassID() const { return m_classID; }
        const CVST3StateData* GetSavedState() const { return m_savedState.get(); }

    protected:
        void ConnectPreferences(const Runtime::INamedObjectsFactory&) override {}
        void DisconnectPreferences() override {}

    private:
        // LoadPlugin with an adapter made already, or null for a plug-in that did not load.
        void Install(CVST3PluginAdapter* adapter, const char* path, const Platform::VST3::FUID& classID);

        Core::CCharString m_path;
        Core::CCharString m_pluginName;
        Platform::VST3::FUID m_classID;
        std::unique_ptr<CVST3StateData> m_savedState;
    };

    // Makes values of one class of a bundle.
    class CVST3PluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
    {
    public:
        const char* GetName() const override { return m_name.GetCString(); }
        PluginHost::IAudioPluginPropertyValue* CreateValue() const override;
        PluginHost::IAudioPluginPropertyValueFactory* Clone() const override
        {
            return new CVST3PluginPropertyValueFactory(*this);
        }

        Core::CCharString m_name;
        Core::CCharString m_path;
        Platform::VST3::FUID m_classID;
    };

    // The audio module classes of a bundle as value factories.
    class CVST3PluginIterator : public Containers::IConstIterator<PluginHost::IAudioPluginPropertyValueFactory>
    {
    public:
        explicit CVST3PluginIterator(const char* path) : m_iterator(path) { m_factory.m_path = path; }

        bool IsAtEnd() const override { return m_iterator.IsAtEnd(); }
        void MoveToEnd() override { m_iterator.MoveToEnd(); }
        void MoveToFirst() override { m_iterator.MoveToFirst(); }
        void MoveToNext() override { m_iterator.MoveToNext(); }
        const PluginHost::IAudioPluginPropertyValueFactory& GetItem() const override;

    private:
        mutable CVST3PluginPropertyValueFactory m_factory;
        CVST3PluginAdapter::CVST3ShellIterator m_iterator;
    };
} // namespace Pellam::Audio::VST3Host

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::VST3Host::CVST3PluginPropertyValue);
