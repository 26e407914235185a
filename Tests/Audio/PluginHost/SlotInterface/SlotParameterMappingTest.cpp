/*
 * Checks how a slot's action ties plug-in parameters to mapping controls through a table of (slot,
 * parameter) pairs. The fixture connects an action for slot 2 to a model with four controls. One
 * test hands plain tables to AssignParameter and compares what comes back; the others go through
 * MapParameter, which works on the table held by a custom property of the model. An entry's
 * position in the table picks its control, so entry 0 drives c1.
 */
#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace SlotParameterMappingTest
{
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;
    using Pellam::Audio::PluginHost::CParamsMappingTable;
    using SlotInterfaceTestSupport::CModel;
    using SlotInterfaceTestSupport::CPlugin;
    using SlotInterfaceTestSupport::CStateCapture;
    using SlotInterfaceTestSupport::CStateChanged;
    using SlotInterfaceTestSupport::CValue;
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

        // The action is built from capture and changed, and changed from capture, so the
        // declaration order matters: each one exists before its user and is destroyed after it.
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
        // With four controls the table may grow to four entries; a fifth assignment fails and
        // leaves it as it was. An entry with parameter -1 is free for another slot: in {{2, -1},
        // {7, -1}} slot 2 passes over its own entry 0 and takes entry 1, giving {2, 3}. Cleared
        // entries become {-1, -1} in place, because removing them would shift later entries onto
        // other controls.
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
        // The fixture leaves paramMappingPropertyId unset, so there is no table to write to and
        // the call reports failure.
        EXPECT_FALSE(action.MapParameter(0));
    }

    TEST_F(SlotParameterMapping, MappingALoadedParameterMovesTheControlToItAndSaysSo)
    {
        Pellam::DataModel::Objects::CCaptureCustomProperty mapping;
        mapping.SetValue(CParamsMappingTable());
        model.AddObject("map", Pellam::Runtime::TTypeInfo<Pellam::DataModel::ICaptureCustomProperty>::s_TypeID,
                        static_cast<Pellam::DataModel::ICaptureCustomProperty*>(&mapping));
        model.AddString("message");
        model.Param("c1").GetWritableInfo().SetName("Control 01");
        model.Param("c1").GetWritableInfo().SetMax(100.0);
        action.GetConfig().paramMappingPropertyId = "map";
        action.GetConfig().messageStringId = "message";
        // The fixture connected before these ids were set; connecting again makes the action look
        // up the mapping property and the message string.
        action.Connect(model);

        auto* plugin = new CPlugin();
        auto& hosted = dynamic_cast<Pellam::DataModel::Objects::CCaptureParam&>(plugin->m_Params.GetItem(1));
        hosted.GetWritableInfo().SetName("Drive");
        hosted.SetValue(0.25);
        model.slot.SetValue(CValue(plugin));

        EXPECT_TRUE(action.MapParameter(1));
        const auto* table = Pellam::Runtime::GetInterfaceOf<CParamsMappingTable>(mapping.GetValue());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(EntriesOf(*table), (Entries{{2, 1}}));
        // The hosted value 0.25 is scaled to the control's maximum of 100, which gives 25.
        EXPECT_DOUBLE_EQ(model.Param("c1").GetValue(), 25.0);
        EXPECT_STREQ(model.String("message").GetValue(), "Drive mapped to Control 01");

        EXPECT_TRUE(action.MapParameter(1));
        // The table is fetched again because the second call may have put a new value in the
        // property, leaving the earlier pointer stale.
        table = Pellam::Runtime::GetInterfaceOf<CParamsMappingTable>(mapping.GetValue());
        EXPECT_EQ(EntriesOf(*table), (Entries{{-1, -1}}));
        // The mapping property is local to this test and dies before the fixture's destructor
        // runs, so the action has to let go of it here.
        action.Disconnect();
    }
} // namespace SlotParameterMappingTest
