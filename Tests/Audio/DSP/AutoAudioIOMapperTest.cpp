/*
 * Checks how a channel request is fitted to what a processor can do, how a factory hands out the
 * mapper that does the fitting, and that type records carry fixed names and identifiers. The
 * mapper tests run requests through GetAudioInitSettings and compare one short text holding the
 * channel and bus counts. The factory tests work through untyped pointers, so the identifier given
 * to CreateObject must belong to the type the pointer is then cast to, and DeleteObject needs the
 * same identifier again.
 */
#include "Pellam/Audio/DSP/CAutoAudioIOMapper.h"
#include "Pellam/Audio/DSP/CAutoAudioIOMappingFactory.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/CProcessorIOMap.h"
#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AutoAudioIOMapperTest
{
    using Pellam::Audio::DSP::CAudioInitSettings;
    using Pellam::Audio::DSP::CAutoAudioIOMapper;
    using Pellam::Audio::DSP::CAutoAudioIOMappingFactory;
    using Pellam::Audio::DSP::CProcessInfo;
    using Pellam::Audio::DSP::IAudioInitConfig;
    using Pellam::Audio::DSP::IProcessInfo;
    using Pellam::Runtime::TTypeInfo;

    // Read from the type record, so the factory tests follow whatever the record says, while the
    // last test of this group pins the text itself.
    const char* AudioInitConfigID()
    {
        return TTypeInfo<IAudioInitConfig>::s_TypeID;
    }

    // Rate and block size are the same in every request, because the fit is about counts; the
    // table test still checks that both come through.
    CAudioInitSettings Settings(int inputs, int outputs, int inputBuses, int outputBuses)
    {
        CAudioInitSettings settings;
        settings.sampleRate = 44100.0;
        settings.maxBlockSize = 512;
        settings.inputsCount = inputs;
        settings.outputsCount = outputs;
        settings.inputBusesCount = inputBuses;
        settings.outputBusesCount = outputBuses;
        return settings;
    }

    // Channels first, then buses, inputs before outputs: Settings(2, 1, 0, 3) reads "2/1 buses
    // 0/3".
    std::string Describe(const CAudioInitSettings& s)
    {
        return std::to_string(s.inputsCount) + "/" + std::to_string(s.outputsCount) + " buses " +
               std::to_string(s.inputBusesCount) + "/" + std::to_string(s.outputBusesCount);
    }

    // One row: the minimums go to the mapper, the main counts describe the processor, and expected
    // has the form that Describe gives.
    struct CMapperCase
    {
        const char* what;
        int minInputs;
        int minOutputs;
        CAudioInitSettings requested;
        int mainInputs;
        int mainOutputs;
        const char* expected;
    };

    // The mono to stereo rule looks for exactly 1 in, 2 out in the request as it was given. 1/2
    // becomes 2/2 with one bus each way even on a 1/2 processor, where it also replaces 7
    // requested output buses. A request for 0/2 misses the rule, although the minimum then raises
    // it to 1/2, and is treated as a split with 2 output buses.
    TEST(AutoAudioIOMapperTest, FitsTheRequestToWhatTheProcessorDoesWithChannels)
    {
        // Counts are raised to the minimums, then unequal counts are settled by the processor's
        // main counts. 2 in, 1 out stays on a 2/1 processor and gets 2 input buses, but falls to
        // 1/1 with one bus each way on a 1/1 processor. 1/3 on a 2/2 processor falls to the
        // smaller count in the same way. A split that is accepted gets as many output buses as
        // outputs, 4 for 1/4, unless buses were asked for, as with the 3 that stay.
        const CMapperCase cases[] = {
            {"minimums raise an empty request, buses untouched", 1, 1, Settings(0, 0, 5, 6), 2, 2, "1/1 buses 5/6"},
            {"merge asked of a processor that cannot merge", 1, 1, Settings(2, 1, 0, 0), 1, 1, "1/1 buses 1/1"},
            {"merge by a merging processor takes a side chain", 1, 1, Settings(2, 1, 0, 0), 2, 1, "2/1 buses 2/0"},
            {"a side chain already asked for stays", 1, 1, Settings(3, 1, 3, 0), 2, 1, "3/1 buses 3/0"},
            {"split by a splitting processor", 1, 1, Settings(1, 4, 0, 0), 1, 2, "1/4 buses 0/4"},
            {"split from no input gives two output buses", 0, 0, Settings(0, 2, 0, 0), 1, 2, "0/2 buses 0/2"},
            {"output buses already asked for stay", 0, 0, Settings(1, 4, 0, 3), 1, 2, "1/4 buses 0/3"},
            {"split asked of a processor that cannot split", 1, 1, Settings(1, 3, 0, 0), 2, 2, "1/1 buses 1/1"},
            {"mono to stereo runs as stereo", 1, 1, Settings(1, 2, 0, 0), 2, 2, "2/2 buses 1/1"},
            {"mono to stereo wins over a splitting processor", 1, 1, Settings(1, 2, 0, 7), 1, 2, "2/2 buses 1/1"},
            {"the stereo rule reads the request, not the raised counts", 1, 1, Settings(0, 2, 0, 0), 1, 2,
             "1/2 buses 0/2"},
            {"no minimum: negative counts become 0", 0, 0, Settings(-3, -1, 0, 0), 2, 2, "0/0 buses 0/0"},
            {"equal counts pass", 1, 1, Settings(4, 4, 0, 0), 1, 8, "4/4 buses 0/0"},
        };
        for (const CMapperCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Without an inner config the request itself is what gets fitted.
            const CAutoAudioIOMapper mapper(c.minInputs, c.minOutputs, nullptr);
            const CProcessInfo info(c.mainInputs, c.mainOutputs);
            const CAudioInitSettings result = mapper.GetAudioInitSettings(info, c.requested);
            EXPECT_EQ(Describe(result), c.expected);
            // Exact comparison of a double fits here: the rate is passed through, not computed.
            EXPECT_EQ(result.sampleRate, c.requested.sampleRate);
            EXPECT_EQ(result.maxBlockSize, c.requested.maxBlockSize);
        }
    }

    // Answers every request with 1 in, 2 out, and remembers what it was given.
    class CMonoToStereoConfig : public IAudioInitConfig
    {
    public:
        // Keeps the rest of the request and replaces the channel counts. The method is const in
        // the interface, so what it saw goes into mutable members.
        CAudioInitSettings GetAudioInitSettings(const IProcessInfo& info,
                                                const CAudioInitSettings& requested) const override
        {
            m_SeenInfo = &info;
            m_SeenInputs = requested.inputsCount;
            CAudioInitSettings result = requested;
            result.inputsCount = 1;
            result.outputsCount = 2;
            return result;
        }

        // Kept as an address, to show that the caller's process info itself is handed on and not a
        // copy of it.
        mutable const IProcessInfo* m_SeenInfo = nullptr;
        // Starts at a count that the test does not request, so a call that did not happen cannot
        // look like one that did.
        mutable int m_SeenInputs = -100;
    };

    // The request 6/6 has equal counts and would pass as it is. The result 2/2 can come about only
    // if the mapper fits the inner config's answer of 1/2 instead, so the stereo rule reads that
    // answer whenever there is an inner config.
    TEST(AutoAudioIOMapperTest, TheInnerConfigRunsFirstAndCopiesShareIt)
    {
        // Both mappers hold a plain pointer to this object, so it is declared before them and
        // outlives them.
        CMonoToStereoConfig inner;
        const CAutoAudioIOMapper mapper(0, 0, &inner);
        const CAutoAudioIOMapper copy(mapper);
        EXPECT_EQ(copy.m_innerConfig, &inner);

        const CProcessInfo info(1, 1);
        const CAudioInitSettings result = copy.GetAudioInitSettings(info, Settings(6, 6, 0, 0));
        EXPECT_EQ(inner.m_SeenInfo, &info);
        EXPECT_EQ(inner.m_SeenInputs, 6);
        // The inner result asks exactly mono to stereo.
        EXPECT_EQ(Describe(result), "2/2 buses 1/1");
    }

    // The cast from void* is valid because the object was asked for under the identifier of
    // IAudioInitConfig; with another identifier the pointer could not be read this way. A refusal
    // gives null and so an empty unique_ptr. The caller owns the object, which unique_ptr deletes
    // through the interface.
    std::unique_ptr<IAudioInitConfig> Create(const CAutoAudioIOMappingFactory& factory, const char* name,
                                             const char* interfaceID)
    {
        return std::unique_ptr<IAudioInitConfig>(
            static_cast<IAudioInitConfig*>(factory.CreateObject(name, interfaceID, nullptr)));
    }

    TEST(AutoAudioIOMappingFactoryTest, AnswersOnlyItsNameAskedAsAnAudioInitConfig)
    {
        // Two different minimums, so a mix-up of inputs and outputs would show.
        CAutoAudioIOMapper prototype(2, 3, nullptr);
        const CAutoAudioIOMappingFactory factory(&prototype);
        // The factory keeps its own copy.
        prototype.m_minInputsCount = 9;

        const std::unique_ptr<IAudioInitConfig> made = Create(factory, "AudioInitConfig", AudioInitConfigID());
        ASSERT_NE(made, nullptr);
        // The interface does not show the minimums, so the test goes down to the concrete type to
        // read them.
        const auto* mapper = dynamic_cast<const CAutoAudioIOMapper*>(made.get());
        ASSERT_NE(mapper, nullptr);
        EXPECT_EQ(mapper->m_minInputsCount, 2);
        EXPECT_EQ(mapper->m_minOutputsCount, 3);

        // These calls differ from the successful one in a single argument. The name is compared
        // with its case, and null is refused for the name as well as for the identifier.
        EXPECT_EQ(Create(factory, "AudioInitConfig", "{00000000-0000-0000-0000-000000000000}"), nullptr);
        EXPECT_EQ(Create(factory, "audioinitconfig", AudioInitConfigID()), nullptr);
        EXPECT_EQ(Create(factory, nullptr, AudioInitConfigID()), nullptr);
        EXPECT_EQ(Create(factory, "AudioInitConfig", nullptr), nullptr);
        // There is no list of names here: the answer is a null pointer, which a caller has to test
        // before iterating.
        EXPECT_EQ(factory.CreateNamesIterator(), nullptr);
    }

    // A null prototype behaves like minimums of 0: -2/-5 is raised to 0/0, while 3/3 passes
    // unchanged.
    TEST(AutoAudioIOMappingFactoryTest, WithoutPrototypeMakesAMapperWithoutMinimums)
    {
        const CAutoAudioIOMappingFactory factory(nullptr);
        const std::unique_ptr<IAudioInitConfig> made = Create(factory, "AudioInitConfig", AudioInitConfigID());
        ASSERT_NE(made, nullptr);
        const CProcessInfo info(2, 2);
        EXPECT_EQ(Describe(made->GetAudioInitSettings(info, Settings(-2, -5, 0, 0))), "0/0 buses 0/0");
        EXPECT_EQ(Describe(made->GetAudioInitSettings(info, Settings(3, 3, 0, 0))), "3/3 buses 0/0");
    }

    TEST(AutoAudioIOMappingFactoryTest, DeletesOnlyWhatItIsAskedToDeleteAsItsInterface)
    {
        const CAutoAudioIOMappingFactory factory(nullptr);
        // Held as a raw pointer, since a successful DeleteObject ends the object's life and a
        // unique_ptr would then delete it again.
        void* made = factory.CreateObject("AudioInitConfig", AudioInitConfigID(), nullptr);
        ASSERT_NE(made, nullptr);
        // Another identifier: refused, and the object is still the caller's (the sanitizer sees a double free
        // or a use after free otherwise).
        EXPECT_FALSE(factory.DeleteObject(made, "{00000000-0000-0000-0000-000000000000}"));
        EXPECT_FALSE(factory.DeleteObject(made, nullptr));
        // Uses the object after both refusals. Equal counts pass unchanged, so a mapper that is
        // still alive answers 1.
        EXPECT_EQ(static_cast<IAudioInitConfig*>(made)
                      ->GetAudioInitSettings(CProcessInfo(1, 1), Settings(1, 1, 0, 0))
                      .inputsCount,
                  1);
        EXPECT_TRUE(factory.DeleteObject(made, AudioInitConfigID()));
        // Deleting null under the right identifier counts as success, like delete on a null
        // pointer.
        EXPECT_TRUE(factory.DeleteObject(nullptr, AudioInitConfigID()));
    }

    TEST(AutoAudioIOMappingFactoryTest, ClonesAndCopiesCarryTheirOwnPrototype)
    {
        auto original = std::make_unique<CAutoAudioIOMappingFactory>(nullptr);
        {
            const CAutoAudioIOMapper prototype(4, 1, nullptr);
            original = std::make_unique<CAutoAudioIOMappingFactory>(&prototype);
        }
        const std::unique_ptr<Pellam::Runtime::IClonableNamedObjectsFactory> clone(original->Clone());
        const CAutoAudioIOMappingFactory copy(*original);
        // By now the prototype and the factory made from it are both gone. The minimums 4 and 1
        // can come only from what the clone and the copy hold themselves.
        original.reset();

        // The casts give both elements the same type, without which the braced list could not be
        // deduced.
        for (const Pellam::Runtime::INamedObjectsFactory* factory :
             {static_cast<const Pellam::Runtime::INamedObjectsFactory*>(clone.get()),
              static_cast<const Pellam::Runtime::INamedObjectsFactory*>(&copy)})
        {
            std::unique_ptr<IAudioInitConfig> made(
                static_cast<IAudioInitConfig*>(factory->CreateObject("AudioInitConfig", AudioInitConfigID(), nullptr)));
            const auto* mapper = dynamic_cast<const CAutoAudioIOMapper*>(made.get());
            ASSERT_NE(mapper, nullptr);
            EXPECT_EQ(mapper->m_minInputsCount, 4);
            EXPECT_EQ(mapper->m_minOutputsCount, 1);
        }
    }

    // The record is held by reference and read where it lives, so it must outlive the table.
    struct CTypeRecordCase
    {
        const Pellam::Runtime::IRTTypeInfo& record;
        const char* name;
        const char* id;
    };

    // The expected texts are written out here, because reading them from the records would compare
    // each record with itself.
    TEST(AudioInitTypeRecordsTest, NamesAndIdentifiersAreTheOnesCallersAskFor)
    {
        const CTypeRecordCase cases[] = {
            {TTypeInfo<Pellam::Audio::DSP::IAudioInit>::GetInstance(), "IAudioInit",
             "{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}"},
            {TTypeInfo<IAudioInitConfig>::GetInstance(), "IAudioInitConfig", "{A0BE585B-1E48-4115-926B-735420DD2024}"},
            {TTypeInfo<Pellam::Audio::Plugin::IAudioPlugin>::GetInstance(), "IAudioPlugin",
             "{E900AD5C-B0A3-480f-A963-328411029EE6}"},
            {TTypeInfo<Pellam::Audio::Plugin::IPreferencesConnect>::GetInstance(), "IPreferencesConnect",
             "{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}"},
            {TTypeInfo<Pellam::Audio::Plugin::IMetadataConnect>::GetInstance(), "IMetadataConnect",
             "{0C7CC0AC-17AF-464C-B487-4463DAC47516}"},
            {TTypeInfo<Pellam::Audio::DSP::CProcessorIOMap>::GetInstance(), "CProcessorIOMap",
             "{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}"},
        };
        for (const CTypeRecordCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_STREQ(c.record.GetName(), c.name);
            // Compared as plain text: the case of each identifier is part of it.
            EXPECT_STREQ(c.record.GetTypeID(), c.id);
        }
    }
} // namespace AutoAudioIOMapperTest
