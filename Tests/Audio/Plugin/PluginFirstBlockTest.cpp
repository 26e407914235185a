#include "PluginInternalsTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace PluginFirstBlockTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;

    // A core whose latency is its "Latency" parameter, in samples, as a hosted plug-in's load makes the product's;
    // it counts the blocks that handed it values, and takes a block's end values at its start.
    class CLatencyCore : public DSP::CBaseCoreDSPFilter
    {
    public:
        CLatencyCore() : m_Info(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(2))
        {
            const Objects::CParamInfo latency(2, 0.0, 1000.0, 0.0, "Latency");
            SetInputParamsInfo(
                Pellam::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo,
                                                   Pellam::Containers::IConstVector<Objects::IConstParamInfo>>(&latency,
                                                                                                               1));
        }
        CLatencyCore(const CLatencyCore&) = default;

        IFilter* Clone() const override { return new CLatencyCore(*this); }
        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Latency Test", "1.0", "", "", 13, "");
            return info;
        }
        const DSP::IProcessInfo& GetProcessInfo() const override { return m_Info; }
        int GetLatency() const override { return m_Latency; }
        void Process(const DSP::CProcessContext& context) override
        {
            if (context.variations != nullptr)
            {
                ++m_BlocksWithValues;
                SetInputProperties(context.variations->GetEndProperties());
            }
            DSP::CBaseCoreDSPFilter::Process(context);
        }

        int m_BlocksWithValues = 0;

    protected:
        void OnParamsChanged(const Pellam::Containers::IConstValueVector<double>& values) override
        {
            if (values.GetCount() > 0)
                m_Latency = static_cast<int>(values.GetValue(0));
        }

    private:
        DSP::CProcessInfo m_Info;
        int m_Latency = 0;
    };

    class PluginFirstBlockTest : public PluginInternalsTestSupport::CPluginTestBase
    {
    protected:
        std::vector<char> SaveWithLatency(double latency)
        {
            Build(new CLatencyCore());
            Processor().SetParamValue(1, latency);
            Block(0.5f);
            Pellam::Serialization::CXmlDataObject document("Preset", 0);
            EXPECT_TRUE(Internals().SaveState(document));
            char* text = nullptr;
            EXPECT_TRUE(document.SaveToString(text));
            std::vector<char> saved(text, text + std::char_traits<char>::length(text) + 1);
            delete[] text;
            return saved;
        }

        void Load(const std::vector<char>& text)
        {
            Pellam::Serialization::CXmlDataObject document("Preset", 0);
            ASSERT_TRUE(document.LoadFromString(text.data(), -1));
            ASSERT_TRUE(Internals().LoadState(document));
        }

        CLatencyCore& Core() { return dynamic_cast<CLatencyCore&>(*Internals().GetCore()); }
    };

    // A host restoring a project sets the plug-in up, reads the state, asks for the latency, then plays: the
    // latency the state gives is known before the first block, and the first block starts on those values.
    TEST_F(PluginFirstBlockTest, AStateReadBeforeTheFirstBlockReachesTheCoreAndItsLatencyAtOnce)
    {
        const std::vector<char> saved = SaveWithLatency(240.0);
        Build(new CLatencyCore());
        EXPECT_EQ(Internals().m_BypassManager.GetLatency(), 0);
        Load(saved);
        EXPECT_EQ(Core().GetLatency(), 240);
        EXPECT_EQ(Internals().m_BypassManager.GetLatency(), 240);
        Block(0.5f);
        EXPECT_EQ(Core().m_BlocksWithValues, 0);

        // Once blocks run, a state reaches the core with the next block, as every other change does.
        Build(new CLatencyCore());
        Block(0.5f);
        Load(saved);
        EXPECT_EQ(Core().GetLatency(), 0);
        Block(0.5f);
        EXPECT_EQ(Core().GetLatency(), 240);
    }

    // The state read before the set-up is handed over by the set-up, which sizes the bypass for its latency.
    TEST_F(PluginFirstBlockTest, AStateReadBeforeTheSetupGivesTheSetupItsLatency)
    {
        const std::vector<char> saved = SaveWithLatency(300.0);
        Build(new CLatencyCore(), nullptr, "Builtin", 0);
        Load(saved);
        Init(kBlock);
        EXPECT_EQ(Internals().m_BypassManager.GetLatency(), 300);
    }
} // namespace PluginFirstBlockTest
