#include "FilterPropertiesTestSupport.h"

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"

#include <gtest/gtest.h>

namespace IFilterTest
{
    // What an implementation gets without writing it: no internal state, and the answers of the two reserved
    // operations.
    TEST(FilterInterfaceTest, DefaultsOfTheInterface)
    {
        PellamTest::CInputsFilter filter({}, {}, {}, {}, {});
        Pellam::Audio::DSP::IFilter& module = filter;
        EXPECT_EQ(module.GetInternalState(), nullptr);
        EXPECT_EQ(module.GetReservedObject(), nullptr);
        EXPECT_EQ(module.GetReservedIndex(), -1);
    }

    // An owner that fills in only what it knows leaves every other choice to the module.
    TEST(FilterInterfaceTest, RecordsStartAutomaticAndEmpty)
    {
        const Pellam::Audio::DSP::CProcessingSettings settings;
        EXPECT_FALSE(settings.applyDefaults);
        EXPECT_EQ(settings.maxBlockSize, -1);
        EXPECT_EQ(settings.maxVariationsCount, -1);
        EXPECT_EQ(settings.ioConfigurationIndex, -1);
        EXPECT_EQ(settings.inputsCount, -1);
        EXPECT_EQ(settings.outputsCount, -1);

        const Pellam::Audio::DSP::CProcessContext context;
        EXPECT_EQ(context.inputs, nullptr);
        EXPECT_EQ(context.outputs, nullptr);
        EXPECT_EQ(context.samplesCount, 0);
        EXPECT_EQ(context.variations, nullptr);
        EXPECT_EQ(context.midiInput, nullptr);
        EXPECT_EQ(context.midiOutput, nullptr);
        EXPECT_EQ(context.transport, nullptr);
    }
} // namespace IFilterTest
