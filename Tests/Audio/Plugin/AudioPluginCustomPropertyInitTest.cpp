#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/DSP/ISampleRate.h"
#include "Pellam/Audio/Plugin/CAudioPluginCustomPropertyInit.h"
#include "Pellam/Audio/Plugin/CAudioProcessingState.h"
#include "Pellam/Audio/Plugin/IAudioPluginModel.h"
#include "Pellam/Audio/Plugin/IAudioPluginPropertyContext.h"
#include "Pellam/Audio/Plugin/IMetadataConnect.h"
#include "Pellam/Audio/Plugin/IPreferencesConnect.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CMTCaptureString.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/System/CMutexThreadInvoker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace CustomPropertyInitTest
{
    using Pellam::Audio::Plugin::CAudioCustomPropInitFactory;
    using Pellam::Audio::Plugin::CAudioPluginCustomPropertyInit;
    using Pellam::Audio::Plugin::CAudioProcessingState;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Runtime::TTypeInfo;

    // A property value offering the four context interfaces it is asked for, and logging what it receives. The
    // two connections share their operations' signatures, so each is a member of its own.
    class CContextValue : public virtual IDynamicPropertyValue,
                          public virtual Pellam::Audio::DSP::ISampleRate,
                          public virtual Pellam::Audio::DSP::IAudioInit
    {
    public:
        explicit CContextValue(bool offersInterfaces = true) : m_Offers(offersInterfaces) {}
        CContextValue(const CContextValue&) = delete;
        CContextValue& operator=(const CContextValue&) = delete;

        const void* GetInterface(const char* id) const override
        {
            return const_cast<CContextValue*>(this)->GetInterface(id);
        }
        void* GetInterface(const char* id) override
        {
            if (!m_Offers || id == nullptr)
                return nullptr;
            if (Is(id, TTypeInfo<Pellam::Audio::Plugin::IMetadataConnect>::s_TypeID))
                return static_cast<Pellam::Audio::Plugin::IMetadataConnect*>(&m_MetadataSide);
            if (Is(id, TTypeInfo<Pellam::Audio::Plugin::IPreferencesConnect>::s_TypeID))
                return static_cast<Pellam::Audio::Plugin::IPreferencesConnect*>(&m_PreferencesSide);
            if (Is(id, TTypeInfo<Pellam::Audio::DSP::ISampleRate>::s_TypeID))
                return static_cast<Pellam::Audio::DSP::ISampleRate*>(this);
            if (Is(id, TTypeInfo<Pellam::Audio::DSP::IAudioInit>::s_TypeID))
                return static_cast<Pellam::Audio::DSP::IAudioInit*>(this);
            return nullptr;
        }
        IDynamicPropertyValue* Clone() const override { return new CContextValue(m_Offers); }
        bool IsEqual(const IDynamicPropertyValue& other) const override { return &other == this; }
        const char* GetTypeName() const override { return "CustomPropertyInitTest::CContextValue"; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

        void SetSampleRate(double rate) override
        {
            m_Log.push_back("rate");
            m_Rate = rate;
        }
        double GetSampleRate() const override { return m_Rate; }
        void Init(const Pellam::Audio::DSP::CAudioInitSettings& settings) override
        {
            m_Log.push_back("init");
            m_Init = settings;
        }

        bool m_Offers;
        std::vector<std::string> m_Log;
        const Pellam::Runtime::INamedObjectsFactory* m_Metadata = nullptr;
        std::string m_PluginFolder;
        double m_Rate = 0.0;
        Pellam::Audio::DSP::CAudioInitSettings m_Init;

    private:
        class CMetadataSide : public Pellam::Audio::Plugin::IMetadataConnect
        {
        public:
            explicit CMetadataSide(CContextValue& owner) : m_Owner(owner) {}
            void Connect(const Pellam::Runtime::INamedObjectsFactory& metadata) override
            {
                m_Owner.m_Log.push_back("metadata");
                m_Owner.m_Metadata = &metadata;
            }
            void Disconnect() override {}

        private:
            CContextValue& m_Owner;
        };

        // Reads the plug-in folder from the preferences, as a hosted plug-in slot does.
        class CPreferencesSide : public Pellam::Audio::Plugin::IPreferencesConnect
        {
        public:
            explicit CPreferencesSide(CContextValue& owner) : m_Owner(owner) {}
            void Connect(const Pellam::Runtime::INamedObjectsFactory& preferences) override
            {
                m_Owner.m_Log.push_back("preferences");
                const std::unique_ptr<Pellam::DataModel::IConstCaptureString> folder(
                    static_cast<Pellam::DataModel::IConstCaptureString*>(preferences.CreateObject(
                        "vst_plugins_path", TTypeInfo<Pellam::DataModel::IConstCaptureString>::s_TypeID, nullptr)));
                if (folder != nullptr)
                    m_Owner.m_PluginFolder = folder->GetValue();
            }
            void Disconnect() override {}

        private:
            CContextValue& m_Owner;
        };

        static bool Is(const char* id, const char* typeID) { return std::strcmp(id, typeID) == 0; }

        CMetadataSide m_MetadataSide{*this};
        CPreferencesSide m_PreferencesSide{*this};
    };

    // A plug-in model with nothing but a global model.
    class CGlobalOnlyPluginModel : public Pellam::Audio::Plugin::IAudioPluginModel
    {
    public:
        explicit CGlobalOnlyPluginModel(Pellam::AppEngine::ISkinModel& global) : m_Global(global) {}

        bool IsEnabled() const override { return true; }
        Pellam::Core::IEventProvider& GetEnabledChangedEvent() override { return m_Event; }
        void SetEnabled(bool) override {}
        const Pellam::AppEngine::ISkinModel* GetModel() const override { return nullptr; }
        Pellam::AppEngine::ISkinModel* GetModel() override { return nullptr; }
        const Pellam::AppEngine::ISkinModel* GetSharedModel() const override { return nullptr; }
        Pellam::AppEngine::ISkinModel* GetSharedModel() override { return nullptr; }
        const Pellam::AppEngine::ISkinModel* GetGlobalModel() const override { return &m_Global; }
        Pellam::AppEngine::ISkinModel* GetGlobalModel() override { return &m_Global; }
        Pellam::Core::IEventProvider& GetModelChangedEvent() override { return m_Event; }
        Pellam::Core::IEventProvider& GetModelChangedEvent2() override { return m_Event; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
        void GetModelPath(Pellam::Core::CCharString& path) const override { path = ""; }
        void GetSharedModelPath(Pellam::Core::CCharString& path) const override { path = ""; }
        void GetGlobalModelPath(Pellam::Core::CCharString& path) const override { path = ""; }

    private:
        Pellam::AppEngine::ISkinModel& m_Global;
        Pellam::Core::CEventProvider m_Event;
    };

    // The internals' side: a processing state and a plug-in model whose global model belongs to a thread of its
    // own (here, whoever holds the invoker's lock).
    class CTestContext : public Pellam::Audio::Plugin::IAudioPluginPropertyContext
    {
    public:
        CTestContext() : m_Folder(m_Thread.GetLock())
        {
            m_State.sampleRate = 48000.0;
            m_State.maxBlockSize = 512;
            m_State.inputsCount = 1;
            m_State.outputsCount = 2;
            m_State.inputBusesCount = 3;
            m_State.outputBusesCount = 4;
            m_Folder.SetValue("/plugins");
            const Pellam::DataModel::CExposureContext exposure;
            m_Global.GetObjects().AddObject(
                "vst_plugins_path",
                Pellam::DataModel::ExposeCaptureObject(
                    exposure, static_cast<Pellam::DataModel::ICaptureString*>(&m_Folder), false, 0),
                1);
        }

        void GetProcessingState(CAudioProcessingState& state) const override
        {
            ++m_StateReads;
            state = m_State;
        }
        const Pellam::Audio::Plugin::IAudioPluginModel* GetPluginModel() const override
        {
            return m_WithPreferences ? &m_PluginModel : nullptr;
        }

        CAudioProcessingState m_State;
        bool m_WithPreferences = true;
        mutable int m_StateReads = 0;
        mutable Pellam::System::CMutexThreadInvoker m_Thread;
        Pellam::DataModel::Objects::CMTCaptureString m_Folder;
        // Goes first, with the exposure it owns.
        Pellam::AppEngine::CSkinModel m_Global{nullptr, &m_Thread, nullptr, nullptr};
        CGlobalOnlyPluginModel m_PluginModel{m_Global};
    };

    TEST(CustomPropertyInitTest, ANullValueIsLeftAloneWithoutAskingTheContext)
    {
        CTestContext context;
        CAudioPluginCustomPropertyInit init(context);
        init.Execute(nullptr);
        EXPECT_EQ(context.m_StateReads, 0);
    }

    TEST(CustomPropertyInitTest, ANewValueReceivesMetadataPreferencesRateAndStateInThatOrder)
    {
        CTestContext context;
        Pellam::DataModel::Objects::CMTSharedMetadata metadata;
        Pellam::DataModel::AddIsReferenceMetadata(metadata);
        const Pellam::DataModel::Objects::CCustomPropertyInfo slot("Audio Plug-in Slot 1", nullptr, &metadata);
        CAudioPluginCustomPropertyInit init(context);
        init.Connect(&slot);

        CContextValue value;
        init.Execute(&value);
        EXPECT_EQ(value.m_Log, (std::vector<std::string>{"metadata", "preferences", "rate", "init"}));
        EXPECT_EQ(value.m_Metadata, slot.GetMetadata());
        EXPECT_EQ(value.m_PluginFolder, "/plugins");
        EXPECT_EQ(value.m_Rate, 48000.0);
        const Pellam::Audio::DSP::CAudioInitSettings& s = value.m_Init;
        EXPECT_EQ(s.sampleRate, 48000.0);
        EXPECT_EQ(
            (std::vector<int>{s.maxBlockSize, s.inputsCount, s.outputsCount, s.inputBusesCount, s.outputBusesCount}),
            (std::vector<int>{512, 1, 2, 3, 4}));
        EXPECT_EQ(context.m_StateReads, 1);
    }

    TEST(CustomPropertyInitTest, EachStepNeedsItsArgumentAndItsInterface)
    {
        CTestContext context;
        context.m_WithPreferences = false;
        // A description without metadata, and a value already at the rate.
        const Pellam::DataModel::Objects::CCustomPropertyInfo plain("Sample");
        CAudioCustomPropInitFactory factory(context);
        const std::unique_ptr<Pellam::DataModel::Objects::ICustomPropertyInit> init(factory.CreateInit());
        ASSERT_NE(init, nullptr);
        init->Connect(&plain);
        CContextValue value;
        value.m_Rate = 48000.0;
        init->Execute(&value);
        EXPECT_EQ(value.m_Log, (std::vector<std::string>{"init"}));

        // Not connected to any description, and a value that offers nothing.
        const std::unique_ptr<Pellam::DataModel::Objects::ICustomPropertyInit> other(factory.CreateInit());
        CContextValue none(false);
        other->Execute(&none);
        EXPECT_TRUE(none.m_Log.empty());
        EXPECT_EQ(context.m_StateReads, 2);
    }
} // namespace CustomPropertyInitTest
