#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace SlotParameterMappingTest
{
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;
    using Pellam::Audio::PluginHost::CParamsMappingTable;
    using SlotInterfaceTestSupport::CModel;
    using SlotInterfaceTestSupport::CStateCapture;
    using SlotInterfaceTestSupport::CStateChanged;
    using Entries = std::vector<std::pair<int, int>>;

    CParamsMappingTable MakeTable(const Entries& entries)
    {
        CParamsMappingTable table(static_cast<int>(entries.size()));
        for (int i = 0; i < static_cast<int>(entries.size()); ++i)
            table.GetEntry(i) = CParamsMappingTable::PluginParamIndex(entries[i].first, entries[i].second);
        return table;
    }

    Entries EntriesOf(const CParamsMappingTable& table)
    {
        Entries entries;
        for (int i = 0; i < table.GetCount(); ++i)
            entries.emplace_back(table.GetEntry(i).m_PluginPropIndex, table.GetEntry(i).m_ParamIndex);
        return entries;
    }

    // Slot 2 with four mapping controls.
    class SlotParameterMapping : public ::testing::Test
    {
    protected:
        SlotParameterMapping()
        {
            for (const char* id : {"c1", "c2", "c3", "c4"})
                model.AddParam(id);
            auto& config = action.GetConfig();
            config.pluginPropertyId = "dsp.input_property2";
            config.mappingParamIds = {"c1", "c2", "c3", "c4"};
            action.Connect(model);
        }
        ~SlotParameterMapping() override { action.Disconnect(); }

        CModel model;
        CStateCapture capture;
        CStateChanged changed{capture};
        CLoadAudioPluginAction action{capture, &changed};
    };

    TEST_F(SlotParameterMapping, AssignmentsFollowTheTableRules)
    {
        struct CCase
        {
            const char* name;
            Entries before;
            int param;
            bool result;
            Entries after;
        };
        const std::vector<CCase> cases = {
            {"grows by one", {{5, 0}, {5, 1}}, 0, true, {{5, 0}, {5, 1}, {2, 0}}},
            {"grows to the control count", {{5, 0}, {5, 1}, {2, 0}}, 1, true, {{5, 0}, {5, 1}, {2, 0}, {2, 1}}},
            {"fails when every control is taken",
             {{5, 0}, {5, 1}, {2, 0}, {2, 1}},
             2,
             false,
             {{5, 0}, {5, 1}, {2, 0}, {2, 1}}},
            {"reuses another slot's free entry, never this slot's", {{2, -1}, {7, -1}}, 3, true, {{2, -1}, {2, 3}}},
            {"toggles a mapped parameter off everywhere",
             {{2, 3}, {9, 1}, {2, 3}},
             3,
             true,
             {{-1, -1}, {9, 1}, {-1, -1}}},
            {"-1 clears the slot", {{2, 3}, {9, 1}, {2, 0}}, -1, true, {{-1, -1}, {9, 1}, {-1, -1}}},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            CParamsMappingTable table = MakeTable(test.before);
            EXPECT_EQ(action.AssignParameter(table, test.param), test.result);
            EXPECT_EQ(EntriesOf(table), test.after);
        }
    }

    TEST_F(SlotParameterMapping, WithoutAMappingPropertyNothingIsMapped)
    {
        EXPECT_FALSE(action.MapParameter(0));
    }
} // namespace SlotParameterMappingTest
