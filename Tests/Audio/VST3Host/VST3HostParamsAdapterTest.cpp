/*
 * Drives the parameter adapter of a hosted VST3 processor against a configurable test plug-in and
 * checks both ends: what the host sees through the parameter objects, and what the plug-in wrote
 * into its record. The plug-in's settings are filled before CHosted is built from them, and a test
 * stops at once if no processor came out. Values travel two ways: SetValue and SetParamValue go
 * down to the plug-in's controller, while OnPluginEdit and the plug-in's own edits come up to the
 * adapter. Listeners and handlers are stack objects declared after the host, so each one is taken
 * off again before its test ends.
 */
#include "Audio/VST3Host/VST3ProcessorTestSupport.h"

#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <string>

namespace VST3HostParamsAdapterTest
{
    namespace Support = VST3ProcessorTestSupport;
    namespace VST3 = Pellam::Platform::VST3;
    namespace Protocol = ProcessorTestPluginProtocol;
    using Pellam::Audio::VST3Host::CVST3HostParamsAdapter;
    using Support::CCounter;
    using Support::CEditForwarder;

    // Exposure is a count, not a filter: it runs up to the last automatable parameter, so a
    // parameter that is not automatable but stands before it is still counted and indexes stay
    // equal to the plug-in's. With flags a, 0, a, 0 the last automatable one is index 2, which
    // gives 3. Sending does not depend on exposure: parameter 3 is edited in every case, though
    // only the third case exposes it.
    TEST(VST3HostParamsAdapterTest, ParametersUpToTheLastAutomatableOneAreExposedAndEveryOneIsSent)
    {
        struct CCase
        {
            const char* name;
            std::int32_t flags[4];
            int exposed;
        };
        const std::int32_t a = VST3::ParameterInfo::kCanAutomate;
        const CCase cases[] = {
            {"automate, none, automate, none", {a, 0, a, 0}, 3},
            {"none automatable", {0, 0, 0, 0}, 0},
            {"only the last", {0, 0, 0, a}, 4},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            Protocol::CSettings settings = Support::FourParams();
            for (int i = 0; i < 4; ++i)
                settings.params[i].flags = c.flags[i];
            Support::CHosted hosted(settings);
            // ASSERT returns from the whole test, so a failure here also skips the remaining
            // cases; the lines below dereference the processor.
            ASSERT_NE(hosted.processor, nullptr);
            CVST3HostParamsAdapter& params = hosted.processor->GetParamsAdapter();
            EXPECT_EQ(params.GetCount(), c.exposed);
            EXPECT_EQ(hosted.processor->GetParams().GetCount(), c.exposed);
            ASSERT_EQ(params.GetPluginParamCount(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(params.GetParamId(i), static_cast<VST3::ParamID>(i));

            // The plug-in's edit of the last parameter reaches its processing side with the next block.
            hosted.processor->Init(44100.0, Support::Settings(64));
            // The edit is made between Init and the first Process, so the adapter has to keep it
            // until a block comes to carry it.
            params.OnPluginEdit(3, 0.75);
            Support::CBlock in(2, 64);
            Support::CBlock out(2, 64);
            const auto context = Support::Context(&in, &out, 64);
            hosted.processor->Process(context);
            Protocol::CRecord& record = hosted.instance.Record();
            // The count runs on over blocks: after the second Process it is still compared with 1,
            // not with 0.
            ASSERT_EQ(record.pointsCount.load(), 1);
            EXPECT_EQ(record.points[0].id, 3u);
            // An edit made between blocks has no position of its own and is placed on the block's
            // first sample.
            EXPECT_EQ(record.points[0].offset, 0);
            EXPECT_DOUBLE_EQ(record.points[0].value, 0.75);
            // Sent once: the next block carries no change.
            hosted.processor->Process(context);
            EXPECT_EQ(record.pointsCount.load(), 1);
            // Entries are indexed by process call from 0, so index 1 is the second block.
            EXPECT_FALSE(record.callHadChanges[1]);
        }
    }

    TEST(VST3HostParamsAdapterTest, SetValueReachesControllerAndProcessorOnceAndNotifies)
    {
        Protocol::CSettings settings = Support::FourParams();
        settings.params[0].plainMin = 20.0;
        settings.params[0].plainMax = 20000.0;
        settings.params[0].defaultValue = 0.5;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        auto& param = hosted.processor->GetParamsAdapter().GetParam(0);
        CCounter changed;
        param.GetValueChangedEvent().AddListener(changed);
        Protocol::CRecord& record = hosted.instance.Record();
        // The controller's normalised 0.5 shows as a plain value: 20 + 0.5 * (20000 - 20) = 10010.
        EXPECT_DOUBLE_EQ(param.GetValue(), 10010.0);

        // The plug-in's current value: nothing is stored, set or told.
        param.SetValue(10010.0);
        EXPECT_EQ(record.setParamNormalizedCalls.load(), 0);
        EXPECT_EQ(changed.m_count.load(), 0);

        param.SetValue(20000.0);
        EXPECT_EQ(record.setParamNormalizedCalls.load(), 1);
        EXPECT_EQ(changed.m_count.load(), 1);
        EXPECT_DOUBLE_EQ(param.GetValue(), 20000.0);
        EXPECT_DOUBLE_EQ(hosted.processor->GetParamsAdapter().GetNormalizedValue(0), 1.0);

        // Without notification, from the processor's SetParamValue; out-of-range indexes are ignored.
        hosted.processor->SetParamValue(0, 20.0);
        // Index 3 exists in the plug-in but lies past the exposed parameters, so it is dropped
        // just like -1. Of these three calls only the first raises the controller's count, from 1
        // to 2.
        hosted.processor->SetParamValue(3, 20.0);
        hosted.processor->SetParamValue(-1, 20.0);
        EXPECT_EQ(record.setParamNormalizedCalls.load(), 2);
        EXPECT_EQ(changed.m_count.load(), 1);
        EXPECT_DOUBLE_EQ(param.GetValue(), 20.0);
        // The listener is declared after hosted and is destroyed first, so it must leave the event
        // while both still exist.
        param.GetValueChangedEvent().RemoveListener(changed);
    }

    TEST(VST3HostParamsAdapterTest, AnEchoedPerformEditNotifiesOnce)
    {
        Protocol::CSettings settings = Support::FourParams();
        // The plug-in now answers a value set by the host with an edit of the same value, which
        // comes back while the host's own call is still being dealt with.
        settings.echoPerformEdit = true;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        CEditForwarder forwarder(hosted.processor->GetParamsAdapter());
        // The forwarder carries the controller's edits to the adapter, so it has to be in place
        // before the first value is set.
        hosted.instance.Controller()->setComponentHandler(&forwarder);
        auto& param = hosted.processor->GetParamsAdapter().GetParam(2);
        CCounter changed;
        param.GetValueChangedEvent().AddListener(changed);
        param.SetValue(0.25);
        // SetValue itself accounts for the one notification; the echo brings a value the adapter
        // already holds and adds none.
        EXPECT_EQ(changed.m_count.load(), 1);
        hosted.processor->SetParamValue(2, 0.5);
        // SetParamValue is silent, and its echo must not turn it into a notification either.
        EXPECT_EQ(changed.m_count.load(), 1);
        // An edit in the plug-in's own editor notifies once; one of a parameter that is not exposed, never.
        hosted.instance.Edit(2, 0.125);
        EXPECT_EQ(changed.m_count.load(), 2);
        EXPECT_DOUBLE_EQ(hosted.processor->GetParamsAdapter().GetNormalizedValue(2), 0.125);
        hosted.instance.Edit(1, 0.5);
        EXPECT_EQ(changed.m_count.load(), 2);
        // The kept value follows the plug-in even for a parameter whose edits are not announced.
        EXPECT_DOUBLE_EQ(hosted.processor->GetParamsAdapter().GetNormalizedValue(1), 0.5);
        param.GetValueChangedEvent().RemoveListener(changed);
        // The forwarder goes out of scope before hosted does, so the controller has to let go of
        // it first.
        hosted.instance.Controller()->setComponentHandler(nullptr);
    }

    TEST(VST3HostParamsAdapterTest, TypesRangesAndTextsComeFromTheController)
    {
        Protocol::CSettings settings = Support::FourParams();
        // The step count decides the type: 0 is continuous and gives a real, 1 has two states and
        // gives a boolean, and 2 and 5 give integers.
        const std::int32_t steps[4] = {0, 1, 2, 5};
        const int types[4] = {Pellam::DataModel::eParamTypeReal, Pellam::DataModel::eParamTypeBoolean,
                              Pellam::DataModel::eParamTypeInteger, Pellam::DataModel::eParamTypeInteger};
        for (int i = 0; i < 4; ++i)
        {
            // All four are made automatable so that GetParam is valid for every index up to 3.
            settings.params[i].flags = VST3::ParameterInfo::kCanAutomate;
            settings.params[i].stepCount = steps[i];
        }
        settings.params[0].plainMin = 20.0;
        settings.params[0].plainMax = 20000.0;
        settings.params[3].plainMin = 0.0;
        settings.params[3].plainMax = 5.0;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        auto& params = hosted.processor->GetParamsAdapter();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(params.GetParam(i).GetInfo().GetType(), types[i]) << "step count " << steps[i];

        const auto& info = params.GetParam(0).GetInfo();
        EXPECT_STREQ(info.GetName(), "Param 0");
        EXPECT_STREQ(info.GetUnit(), "dB");
        EXPECT_DOUBLE_EQ(info.GetMin(), 20.0);
        EXPECT_DOUBLE_EQ(info.GetMax(), 20000.0);
        // The mapping is linear: (10010 - 20) / 19980 = 0.5.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(10010.0), 0.5);
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->PositionToValue(1.0), 20000.0);

        // The plug-in reads "0.5" as the normalised value; the model gets the plain one.
        double plain = 0.0;
        ASSERT_TRUE(info.GetValueToText()->FromText("0.5", plain));
        EXPECT_DOUBLE_EQ(plain, 10010.0);
        EXPECT_FALSE(info.GetValueToText()->FromText("half", plain));
        // A refused text leaves the output as it was, so the earlier 10010 is still there.
        EXPECT_DOUBLE_EQ(plain, 10010.0);
        char* text = nullptr;
        // ToText hands over an array that the caller must free with delete[].
        info.GetValueToText()->ToText(10010.0, text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "10010.000");
        delete[] text;
        // The clone belongs to the caller, and it still formats through the same plug-in.
        std::unique_ptr<Pellam::DataModel::Objects::IParamValueToText> clone(info.GetValueToText()->Clone());
        clone->ToText(20.0, text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "20.000");
        delete[] text;
    }

    TEST(VST3HostParamsAdapterTest, ARefusedTextFallsBackToTheNumberOfTheType)
    {
        Protocol::CSettings settings = Support::FourParams();
        settings.refuseStringByValue = true;
        settings.params[0].stepCount = 5;
        settings.params[0].plainMax = 5.0;
        settings.params[2].plainMax = 5.0;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        struct CCase
        {
            int index;
            double value;
            const char* text;
        };
        // The fallback follows the parameter's type. Five steps make parameter 0 an integer, so
        // 3.4 becomes "3"; parameter 2 is shown as a real with two decimals, "3.40".
        for (const CCase& c : {CCase{0, 3.4, "3"}, CCase{2, 3.4, "3.40"}})
        {
            char* text = nullptr;
            hosted.processor->GetParamsAdapter().GetParam(c.index).GetInfo().GetValueToText()->ToText(c.value, text);
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.text);
            delete[] text;
        }
    }

    TEST(VST3HostParamsAdapterTest, DetachedParametersAnswerNothing)
    {
        Support::CHosted hosted(Support::FourParams());
        ASSERT_NE(hosted.processor, nullptr);
        auto& params = hosted.processor->GetParamsAdapter();
        // This reference is used after ReleasePlugin: the adapter and its parameter objects
        // outlive the plug-in, and only the answers change to zero, null or false.
        auto& param = params.GetParam(0);
        CCounter changed;
        param.GetValueChangedEvent().AddListener(changed);
        hosted.processor->ReleasePlugin();
        param.SetValue(0.5);
        EXPECT_EQ(changed.m_count.load(), 0);
        EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
        EXPECT_DOUBLE_EQ(param.GetInfo().GetMax(), 0.0);
        // The pointer starts as a non-null marker that is not dereferenced, so the check below
        // shows that ToText itself writes null.
        char* text = reinterpret_cast<char*>(1);
        param.GetInfo().GetValueToText()->ToText(0.5, text);
        EXPECT_EQ(text, nullptr);
        double plain = 7.0;
        EXPECT_FALSE(param.GetInfo().GetValueToText()->FromText("0.5", plain));
        // Only the kept value follows a late edit.
        params.OnPluginEdit(0, 0.25);
        EXPECT_EQ(changed.m_count.load(), 0);
        EXPECT_DOUBLE_EQ(params.GetNormalizedValue(0), 0.25);
        param.GetValueChangedEvent().RemoveListener(changed);
    }

    TEST(VST3HostParamsAdapterTest, CapturesNotifyOncePerGesture)
    {
        Support::CHosted hosted(Support::FourParams());
        ASSERT_NE(hosted.processor, nullptr);
        auto& params = hosted.processor->GetParamsAdapter();
        auto& param = params.GetParam(0);
        CCounter captured;
        CCounter released;
        param.GetCaptureEvent().AddListener(captured);
        param.GetReleaseEvent().AddListener(released);
        // Two Captures followed by two Releases count as one gesture: each event fires once, and
        // the parameter ends up free.
        param.Capture();
        param.Capture();
        EXPECT_TRUE(param.IsCaptured());
        param.Release();
        param.Release();
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_EQ(captured.m_count.load(), 1);
        EXPECT_EQ(released.m_count.load(), 1);
        // The lookup goes by parameter id. Id 1 exists but is not automatable and 99 does not
        // exist; both give -1.
        EXPECT_EQ(params.FindAutomatableIndex(2), 2);
        EXPECT_EQ(params.FindAutomatableIndex(1), -1);
        EXPECT_EQ(params.FindAutomatableIndex(99), -1);
        param.GetCaptureEvent().RemoveListener(captured);
        param.GetReleaseEvent().RemoveListener(released);
    }
} // namespace VST3HostParamsAdapterTest
