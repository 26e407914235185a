/*
 * Tests loading a file into a custom property through loaders that the property's metadata offers
 * by name. The loader under test derives a name from the path's extension, asks the metadata for
 * it, falls back to a general loader if that one is not offered, and stores the resulting value in
 * the property. Planned loaders produce distinct numbers, and the metadata's state records
 * requests and paths, so the tests can tell which loader ran and that a failed load left the
 * property alone.
 */
#include "DataModel/ModelValueTestSupport.h"
#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCustomPropertyFileLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace CustomPropertyFileLoaderTest
{
    using DescriptionTest::TScopedListener;
    using ModelValueTest::AsPair;
    using ModelValueTest::CLoaderPlan;
    using ModelValueTest::CPairValue;
    using ModelValueTest::CTestMetadata;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CCaptureCustomProperty;
    using Pellam::DataModel::Objects::CCustomPropertyFileLoader;
    using Strings = std::vector<std::string>;

    class CustomPropertyFileLoaderTest : public testing::Test
    {
    protected:
        // Starts from -5, a number that no planned loader produces, so an untouched property is
        // recognisable after a failed load.
        CustomPropertyFileLoaderTest() { m_Property.SetValue(CPairValue(-5, -5)); }

        // Stores the plan in the state from which the tests later read back the requests and the
        // number of live loaders.
        void Offer(const std::string& name, CLoaderPlan plan) { m_Metadata.m_State->m_Loaders[name] = plan; }
        void Attach() { m_Property.GetWritableInfo().SetMetadata(&m_Metadata); }
        std::int32_t HeldA() const { return AsPair(m_Property.GetValue())->m_A; }

        // Declared before the property, so it is destroyed after it and outlasts the property that
        // was given its address.
        CTestMetadata m_Metadata;
        CCaptureCustomProperty m_Property;
    };

    TEST_F(CustomPropertyFileLoaderTest, PicksTheLoaderByTheLowerCasedExtensionOrFallsBackToAny)
    {
        struct CCase
        {
            const char* m_Path;
            Strings m_Offered;
            Strings m_Requests;
            bool m_Loads;
            std::int32_t m_A;
        };
        // The extension is lowered before "_file_loader" is appended, so "Kick.WAV" asks for
        // "wav_file_loader" and a loader offered as "WAV_file_loader" is not found. The fallback
        // is requested second, after a miss. A path without an extension, or one ending in a bare
        // dot, fails with no request at all, even though the fallback is on offer.
        const CCase cases[] = {
            {"/data/Kick.WAV", {"wav_file_loader", "ANY_file_loader"}, {"wav_file_loader"}, true, 11},
            {"/data/Kick.wav", {"wav_file_loader"}, {"wav_file_loader"}, true, 11},
            {"Loop.Mp3", {"mp3_file_loader"}, {"mp3_file_loader"}, true, 12},
            {"/data/notes.txt",
             {"wav_file_loader", "ANY_file_loader"},
             {"txt_file_loader", "ANY_file_loader"},
             true,
             99},
            {"/data/Kick.WAV", {"WAV_file_loader"}, {"wav_file_loader", "ANY_file_loader"}, false, -5},
            {"/data/Kick.wav", {}, {"wav_file_loader", "ANY_file_loader"}, false, -5},
            {"/data/no_extension", {"ANY_file_loader"}, {}, false, -5},
            {"/data/lone_dot.", {"ANY_file_loader"}, {}, false, -5},
            {"", {"ANY_file_loader"}, {}, false, -5},
        };
        // The baseline already includes the value the property holds. A load swaps one value for
        // another, so the count has to return to this number whether the load succeeds or fails.
        const int valuesBefore = ModelValueTest::LivePairValues();
        for (const CCase& c : cases)
        {
            // Each loader makes a value that tells which one ran.
            const std::map<std::string, std::int32_t> made = {
                {"wav_file_loader", 11}, {"WAV_file_loader", 11}, {"mp3_file_loader", 12}, {"ANY_file_loader", 99}};
            CTestMetadata metadata;
            for (const std::string& offered : c.m_Offered)
                metadata.m_State->m_Loaders[offered] = CLoaderPlan{true, made.at(offered)};
            // Puts the marker value back, since the previous case may have loaded something.
            m_Property.SetValue(CPairValue(-5, -5));
            m_Property.GetWritableInfo().SetMetadata(&metadata);
            CCustomPropertyFileLoader loader(&m_Property, nullptr);

            EXPECT_EQ(loader.Load(c.m_Path), c.m_Loads) << c.m_Path;
            EXPECT_EQ(metadata.m_State->m_Requests, c.m_Requests) << c.m_Path;
            EXPECT_EQ(HeldA(), c.m_A) << c.m_Path;
            if (c.m_Loads)
            {
                EXPECT_EQ(metadata.m_State->m_LoadedPaths, Strings{c.m_Path});
            }
            // The loader object obtained from the metadata has to be gone by the time Load
            // returns, on failure as well as success.
            EXPECT_EQ(metadata.m_State->m_LiveLoaders, 0) << c.m_Path;
            EXPECT_EQ(ModelValueTest::LivePairValues(), valuesBefore) << c.m_Path;
        }
    }

    TEST_F(CustomPropertyFileLoaderTest, ALoaderThatMakesNothingLeavesThePropertyAlone)
    {
        // This loader is found but yields no value. The fallback covers a missing loader, not a
        // failing one, so the general loader is not requested although it would have produced 99.
        Offer("wav_file_loader", CLoaderPlan{false, 0});
        Offer("ANY_file_loader", CLoaderPlan{true, 99});
        Attach();
        TScopedListener<IEventProvider> changed(m_Property.GetValueChangedEvent());
        CCustomPropertyFileLoader loader(&m_Property, nullptr);
        EXPECT_FALSE(loader.Load("take.wav"));
        EXPECT_EQ(HeldA(), -5);
        EXPECT_EQ(changed.m_Count, 0);
        EXPECT_EQ(m_Metadata.m_State->m_Requests, Strings{"wav_file_loader"});
        EXPECT_EQ(m_Metadata.m_State->m_LiveLoaders, 0);
    }

    TEST_F(CustomPropertyFileLoaderTest, FailsWithoutMetadataOrPath)
    {
        CCustomPropertyFileLoader loader(&m_Property, nullptr);
        // No metadata is attached yet, so there is nobody to ask for a loader.
        EXPECT_FALSE(loader.Load("take.wav"));
        Offer("ANY_file_loader", CLoaderPlan{true, 99});
        Attach();
        EXPECT_FALSE(loader.Load(nullptr));
        // The null path is turned down before the metadata is consulted.
        EXPECT_TRUE(m_Metadata.m_State->m_Requests.empty());
        EXPECT_EQ(HeldA(), -5);
    }

    TEST_F(CustomPropertyFileLoaderTest, TheContextIsToldTheDescriptionAndIsHandedToTheLoader)
    {
        Offer("wav_file_loader", CLoaderPlan{true, 21});
        Attach();
        ModelValueTest::CRecordingContextSource source;
        {
            CCustomPropertyFileLoader loader(&m_Property, source.CreateValueContext());
            TScopedListener<IEventProvider> changed(m_Property.GetValueChangedEvent());
            EXPECT_TRUE(loader.Load("take.wav"));
            EXPECT_EQ(changed.m_Count, 1);
            EXPECT_EQ(HeldA(), 21);
            EXPECT_EQ(source.m_Record->m_Info, &m_Property.GetInfo());
            // The order counts: the context is connected to the property's description before it
            // is asked to create something.
            EXPECT_EQ(source.m_Record->m_Events, (Strings{"connect 0", "create 0"}));
            EXPECT_EQ(m_Metadata.m_State->m_LoadedWithListener, std::vector<bool>{true});
        }
        // Read after the inner scope has ended, so it shows that nothing counted by the context
        // source outlives the file loader.
        EXPECT_EQ(source.m_Record->m_Live, 0);
    }
} // namespace CustomPropertyFileLoaderTest
