/*
 * Checks which interfaces ConnectObjectInterfaces uses on an object, in which order and with which
 * values. A recording object answers interface queries according to four flags and turns the
 * connect, rate and init calls it receives into short texts. One table-driven test passes each
 * recorder a metadata holder, a preferences factory and a processing state, some of them null, and
 * compares the whole list of texts. A missing call, an extra one or a changed order therefore
 * fails the comparison.
 */
#include <gtest/gtest.h>

#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/DSP/ISampleRate.h"
#include "Pellam/Audio/Plugin/CAudioProcessingState.h"
#include "Pellam/Audio/Plugin/ConnectObjectContext.h"
#include "Pellam/Audio/Plugin/IMetadataConnect.h"
#include "Pellam/Audio/Plugin/IPreferencesConnect.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"

#include <cstring>
#include <string>
#include <vector>

namespace ConnectObjectInterfacesTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DSP = Pellam::Audio::DSP;
    template <class T> using TypeInfo = Pellam::Runtime::TTypeInfo<T>;

    // Offers the interfaces it is told to and records, in order, what it was given.
    class CRecordingObject : public virtual Pellam::Runtime::IDynamicObject,
                             public Plugin::IMetadataConnect,
                             public Plugin::IPreferencesConnect,
                             public DSP::ISampleRate,
                             public DSP::IAudioInit
    {
    public:
        // The flags decide only what GetInterface admits to; the class implements all four
        // interfaces whatever they say. A false flag thus shows whether the caller goes through
        // GetInterface before it uses an interface.
        CRecordingObject(bool metadata, bool preferences, bool rate, bool init, double currentRate = 44100.0)
            : m_Metadata(metadata), m_Preferences(preferences), m_Rate(rate), m_Init(init), m_CurrentRate(currentRate)
        {}

        const void* GetInterface(const char* id) const override
        {
            // The cast only drops const to reach the other overload, which changes no member, so
            // both overloads give the same answer for an id.
            return const_cast<CRecordingObject*>(this)->GetInterface(id);
        }
        void* GetInterface(const char* id) override
        {
            // The cast to the interface has to come before the conversion to void*. With several
            // base classes each interface can sit at its own address inside the object, and a
            // plain this would lead the caller to the wrong part.
            if (m_Metadata && std::strcmp(id, TypeInfo<Plugin::IMetadataConnect>::s_TypeID) == 0)
                return static_cast<Plugin::IMetadataConnect*>(this);
            if (m_Preferences && std::strcmp(id, TypeInfo<Plugin::IPreferencesConnect>::s_TypeID) == 0)
                return static_cast<Plugin::IPreferencesConnect*>(this);
            if (m_Rate && std::strcmp(id, TypeInfo<DSP::ISampleRate>::s_TypeID) == 0)
                return static_cast<DSP::ISampleRate*>(this);
            if (m_Init && std::strcmp(id, TypeInfo<DSP::IAudioInit>::s_TypeID) == 0)
                return static_cast<DSP::IAudioInit*>(this);
            return nullptr;
        }

        void Connect(const Pellam::Runtime::INamedObjectsFactory& factory) override
        {
            // Both connect faces share the name: tell them apart by what is passed.
            m_Calls.push_back(&factory == m_ExpectedPreferences ? "preferences" : "metadata");
        }
        void Disconnect() override {}
        void SetSampleRate(double rate) override
        {
            // Kept so that GetSampleRate reports the rate last set, or the constructor's rate when
            // none was set.
            m_CurrentRate = rate;
            // The cast to int keeps the text short: 48000.0 gives "rate 48000", where to_string on
            // the double would give "rate 48000.000000".
            m_Calls.push_back("rate " + std::to_string(static_cast<int>(rate)));
        }
        double GetSampleRate() const override { return m_CurrentRate; }
        void Init(const DSP::CAudioInitSettings& settings) override
        {
            m_Calls.push_back("init " + std::to_string(settings.maxBlockSize));
        }

        // Has to be set before the object is connected. While it is null it matches no factory,
        // and a preferences call would be recorded as "metadata".
        const Pellam::Runtime::INamedObjectsFactory* m_ExpectedPreferences = nullptr;
        std::vector<std::string> m_Calls;

    private:
        bool m_Metadata, m_Preferences, m_Rate, m_Init;
        double m_CurrentRate;
    };

    // Creates nothing and lists no names. The test needs only its address, which Connect compares
    // to recognise the preferences call.
    class CEmptyFactory : public Pellam::Runtime::INamedObjectsFactory
    {
    public:
        void* CreateObject(const char*, const char*, void*) const override { return nullptr; }
        bool DeleteObject(void*, const char*) const override { return false; }
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }
    };

    TEST(ConnectObjectInterfacesTest, EachStepOnlyWithItsInterfaceAndArgument)
    {
        Pellam::DataModel::Objects::CMTSharedMetadata metadata;
        Pellam::DataModel::CObjectInfo withMetadata("p");
        withMetadata.SetMetadata(&metadata);
        const Pellam::DataModel::CObjectInfo withoutMetadata("q");
        const CEmptyFactory preferences;
        Plugin::CAudioProcessingState state;
        // Differs from the 44100 that most cases start with, so a rate call is due there. The case
        // that starts at 48000 expects none.
        state.sampleRate = 48000.0;
        state.maxBlockSize = 512;

        struct Case
        {
            const char* what;
            bool metadata, preferences, rate, init;
            double currentRate;
            // Null means no holder at all, which is a different case from withoutMetadata, a
            // holder that was given no metadata.
            const Pellam::DataModel::IConstObjectInfo* holder;
            bool givePreferences, giveState;
            std::vector<std::string> expected;
        };
        const Case cases[] = {
            {"everything",
             true,
             true,
             true,
             true,
             44100.0,
             &withMetadata,
             true,
             true,
             {"metadata", "preferences", "rate 48000", "init 512"}},
            {"no interface at all", false, false, false, false, 44100.0, &withMetadata, true, true, {}},
            {"the rate already equal is not set again",
             true,
             true,
             true,
             true,
             48000.0,
             &withMetadata,
             true,
             true,
             {"metadata", "preferences", "init 512"}},
            {"a holder without metadata",
             true,
             true,
             true,
             true,
             44100.0,
             &withoutMetadata,
             true,
             true,
             {"preferences", "rate 48000", "init 512"}},
            {"no arguments", true, true, true, true, 44100.0, nullptr, false, false, {}},
            {"only init offered", false, false, false, true, 44100.0, &withMetadata, true, true, {"init 512"}},
        };
        for (const Case& c : cases)
        {
            // A new recorder for each case starts with an empty call list and the case's own rate,
            // so nothing carries over from the case before.
            CRecordingObject object(c.metadata, c.preferences, c.rate, c.init, c.currentRate);
            object.m_ExpectedPreferences = &preferences;
            Plugin::ConnectObjectInterfaces(object, c.holder, c.givePreferences ? &preferences : nullptr,
                                            c.giveState ? &state : nullptr);
            EXPECT_EQ(c.expected, object.m_Calls) << c.what;
        }
    }
} // namespace ConnectObjectInterfacesTest
