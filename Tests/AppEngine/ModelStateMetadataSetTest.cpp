// The model state over the data model's own metadata sets and objects groups, rather than test doubles.

#include "AppEngine/ModelStateTestSupport.h"

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CObjectsGroup.h"
#include "Pellam/DataModel/StandardMetadata.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ModelStateMetadataSetTest
{
    using namespace ModelStateTestSupport;
    using Pellam::DataModel::Objects::CMTSharedMetadata;

    double LockedOf(const Pellam::DataModel::IConstObjectInfo& info)
    {
        const std::unique_ptr<Pellam::DataModel::IConstCaptureParam> locked(
            Pellam::DataModel::GetConstLockedMetadata(info.GetMetadata()));
        return locked ? locked->GetValue() : -1.0;
    }

    void SetLocked(const Pellam::DataModel::IConstObjectInfo& info, double value)
    {
        const std::unique_ptr<Pellam::DataModel::ICaptureParam> locked(
            Pellam::DataModel::GetLockedMetadata(info.GetMetadata()));
        ASSERT_TRUE(locked);
        locked->SetValue(value);
    }

    TEST(ModelStateMetadataSet, AWritableLockedEntryTravelsOutsideItsLockContextOnly)
    {
        for (const char* applicative : {"Undo", "Preset"})
        {
            SCOPED_TRACE(applicative);
            const bool travels = std::strcmp(applicative, "Undo") == 0;
            CMTSharedMetadata metadata;
            Pellam::DataModel::AddLockedMetadata(metadata, false);
            Pellam::DataModel::AddMaxSlopeMetadata(metadata, 3.0);
            CModel model;
            auto& gain = model.AddParam("gain", 2.0, 0.0, nullptr);
            gain.GetWritableInfo().SetMetadata(&metadata);
            const Pellam::Containers::CNamedAttributes context = ContextOf(applicative);

            CModelState state;
            state.Capture(model.Objects(), &context, false);
            EXPECT_EQ(NamesOf(state.m_params), std::vector<std::string>{"gain"});
            if (!travels)
            {
                // The read-only entry is not written, and "locked" stays home in its lock context.
                EXPECT_TRUE(state.m_meta.empty());
                continue;
            }
            ASSERT_EQ(NamesOf(state.m_meta), std::vector<std::string>{"gain.meta"});
            EXPECT_EQ(NamesOf(state.m_meta.front().m_value.m_params), std::vector<std::string>{"locked"});

            CModelState restored;
            ASSERT_TRUE(FromXml(ToXml(state), restored, false, &context));
            SetLocked(gain.GetInfo(), 1.0);
            gain.SetValue(-2.0);
            restored.Apply(model.Objects());
            EXPECT_EQ(LockedOf(gain.GetInfo()), 0.0);
            EXPECT_EQ(gain.GetValue(), 2.0);
        }
    }

    TEST(ModelStateMetadataSet, ALockedParameterKeepsItsValueWhenAPresetIsApplied)
    {
        CMTSharedMetadata metadata;
        Pellam::DataModel::AddLockedMetadata(metadata, false);
        CModel model;
        auto& gain = model.AddParam("gain", 2.0, 0.0, nullptr);
        gain.GetWritableInfo().SetMetadata(&metadata);
        const Pellam::Containers::CNamedAttributes preset = ContextOf("Preset");

        CModelState state;
        state.Capture(model.Objects(), &preset, false);
        CModelState restored;
        ASSERT_TRUE(FromXml(ToXml(state), restored, false, &preset));

        SetLocked(gain.GetInfo(), 1.0);
        gain.SetValue(-2.0);
        restored.Apply(model.Objects());
        EXPECT_EQ(gain.GetValue(), -2.0);
        EXPECT_EQ(LockedOf(gain.GetInfo()), 1.0);

        // Unmentioned, it is not reset either.
        CModelState empty;
        empty.m_context = preset;
        empty.Apply(model.Objects());
        EXPECT_EQ(gain.GetValue(), -2.0);
    }

    TEST(ModelStateMetadataSet, ANonPersistentParameterIsNeitherCapturedNorReset)
    {
        CMTSharedMetadata metadata;
        Pellam::DataModel::AddPersistentMetadata(metadata, false);
        CModel model;
        auto& hidden = model.AddParam("hidden", 2.0, 1.0, nullptr);
        hidden.GetWritableInfo().SetMetadata(&metadata);

        CModelState state;
        state.Capture(model.Objects(), nullptr, false);
        EXPECT_TRUE(state.m_params.empty());
        EXPECT_TRUE(state.m_meta.empty());
        state.Apply(model.Objects());
        EXPECT_EQ(hidden.GetValue(), 2.0);
    }

    // A group of the data model, exposed with its description; its members live in a store of their own.
    Pellam::DataModel::CObjectsGroup& AddGroup(CModel& model, const char* name,
                                               std::vector<std::unique_ptr<Pellam::DataModel::CObjectsGroup>>& groups)
    {
        auto& group = *groups.emplace_back(std::make_unique<Pellam::DataModel::CObjectsGroup>());
        group.GetInfo().SetName(name);
        auto* exposed = new Pellam::Runtime::CDynamicObject();
        exposed->AddInterface(new Pellam::Core::TOwnership<Pellam::DataModel::IObjectsGroup>(&group, 0),
                              Pellam::Runtime::TTypeInfo<Pellam::DataModel::IObjectsGroup>::s_TypeID);
        const Pellam::DataModel::IConstObjectsGroup& constGroup = group;
        exposed->AddInterface(
            new Pellam::Core::TOwnership<const Pellam::DataModel::IConstObjectInfo>(&constGroup.GetInfo(), 0),
            Pellam::Runtime::TTypeInfo<Pellam::DataModel::IConstObjectInfo>::s_TypeID);
        model.Add(name, exposed);
        return group;
    }

    TEST(ModelStateMetadataSet, NestedObjectsGroupsAreCapturedAndApplied)
    {
        // The groups go first and let go of their members, which live in the models declared before them.
        CModel members;
        auto& freq = members.AddParam("freq", 40.0);
        auto& label = members.AddString("label", "Low", "none");
        CModel model;
        CModel nested;
        std::vector<std::unique_ptr<Pellam::DataModel::CObjectsGroup>> groups;
        auto& outer = AddGroup(model, "band1", groups);
        auto& inner = AddGroup(nested, "filter", groups);
        outer.AddObject("filter", nested.Objects().GetObject("filter"));
        inner.AddObject("freq", members.Objects().GetObject("freq"));
        outer.AddObject("label", members.Objects().GetObject("label"));

        CModelState state;
        state.Capture(model.Objects(), nullptr, false);
        ASSERT_EQ(NamesOf(state.m_groups), std::vector<std::string>{"band1"});
        const CModelState& band = state.m_groups.front().m_value;
        EXPECT_EQ(NamesOf(band.m_strings), std::vector<std::string>{"label"});
        ASSERT_EQ(NamesOf(band.m_groups), std::vector<std::string>{"filter"});
        EXPECT_EQ(NamesOf(band.m_groups.front().m_value.m_params), std::vector<std::string>{"freq"});

        CModelState restored;
        ASSERT_TRUE(FromXml(ToXml(state), restored));
        freq.SetValue(-40.0);
        label.SetValue("High");
        restored.Apply(model.Objects());
        EXPECT_EQ(freq.GetValue(), 40.0);
        EXPECT_STREQ(label.GetValue(), "Low");
    }
} // namespace ModelStateMetadataSetTest
