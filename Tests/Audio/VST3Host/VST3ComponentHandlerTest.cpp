/*
 * Tests CVST3ComponentHandler, the object through which a plug-in reports edits to the host, for
 * its reference counting, its interface queries and its forwarding of edits. The first two tests
 * create a handler without a target, and the others take the one that belongs to an adapter loaded
 * from a test bundle. An edit goes from the handler by parameter ID to the adapter's model
 * parameter, whose event then notifies listeners. ClearTarget cuts this path while the handler
 * itself stays usable.
 */
#include "Audio/VST3Host/VST3TestBundles.h"

#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Pellam/Audio/VST3Host/CVST3ComponentHandler.h"
#include "Pellam/Core/TCommand.h"

#include <gtest/gtest.h>

namespace VST3ComponentHandlerTest
{
    using namespace VST3TestBundles;
    using Pellam::Audio::VST3Host::CVST3ComponentHandler;

    // Reports its own destruction through a flag outside the object, since the handler cannot be
    // asked once it has deleted itself.
    class CCountedHandler : public CVST3ComponentHandler
    {
    public:
        explicit CCountedHandler(bool& deleted) : CVST3ComponentHandler(nullptr), m_deleted(deleted) {}
        ~CCountedHandler() override { m_deleted = true; }

    private:
        // Refers to a variable of the test, which has to outlive the handler because the
        // destructor writes to it.
        bool& m_deleted;
    };

    // Counts value change notifications; a TCommand binds OnChanged to the event.
    class CChangeCounter
    {
    public:
        void OnChanged() { ++m_count; }
        int m_count = 0;
    };

    // Gives the suite its name on top of the bundle fixture. GoogleTest wants one fixture class
    // for a whole suite, so the tests that load no bundle use it as well.
    class VST3ComponentHandlerTest : public CBundleFixture
    {};

    // A new handler starts with one reference owned by its creator, so the count runs 1, 2, 3, 2,
    // 1, 0. The calls go through different interface pointers on purpose of the check: all of them
    // have to share one count, or the object would be deleted too early or not at all.
    TEST_F(VST3ComponentHandlerTest, TwoAddRefsAndThreeReleasesDeleteItOnTheThird)
    {
        bool deleted = false;
        auto* handler = new CCountedHandler(deleted);
        EXPECT_EQ(handler->addRef(), 2u);
        EXPECT_EQ(static_cast<V3::IComponentHandler*>(handler)->addRef(), 3u);
        EXPECT_EQ(handler->release(), 2u);
        EXPECT_EQ(static_cast<V3::IUnitHandler*>(handler)->release(), 1u);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(handler->release(), 0u);
        EXPECT_TRUE(deleted);
    }

    // A query that succeeds returns a pointer with a reference of its own; one that fails returns
    // kNoInterface, sets the pointer to null and leaves the count alone.
    TEST_F(VST3ComponentHandlerTest, ItAnswersItsThreeInterfacesAndNoOther)
    {
        auto* handler = new CVST3ComponentHandler(nullptr);
        const struct
        {
            const V3::TUID& iid;
            bool answered;
        } cases[] = {{V3::IComponentHandler::iid, true},  {V3::IUnitHandler::iid, true},
                     {V3::IComponentHandler2::iid, true}, {V3::FUnknown::iid, true},
                     {V3::IPlugView::iid, false},         {V3::IEditController::iid, false}};
        for (const auto& c : cases)
        {
            // Starts as a non-null dummy, so the null expected for an unknown interface must have
            // been written by the query.
            void* obj = reinterpret_cast<void*>(1);
            const V3::tresult result = handler->queryInterface(c.iid, &obj);
            EXPECT_EQ(result, c.answered ? V3::kResultOk : V3::kNoInterface);
            EXPECT_EQ(obj != nullptr, c.answered);
            EXPECT_EQ(handler->GetRefCount(), c.answered ? 2 : 1);
            // Returns the reference the query added, so that the next row starts from 1 again.
            if (c.answered)
                static_cast<V3::FUnknown*>(obj)->release();
        }
        void* unit = nullptr;
        ASSERT_EQ(handler->queryInterface(V3::IUnitHandler::iid, &unit), V3::kResultOk);
        // With several interface bases each has its own address within the object. The void
        // pointer must already point to the IUnitHandler part, because casting it back does not
        // adjust it.
        EXPECT_EQ(static_cast<V3::IUnitHandler*>(unit), static_cast<V3::IUnitHandler*>(handler));
        static_cast<V3::IUnitHandler*>(unit)->release();
        // With no target behind it the handler still has to answer these calls without failing;
        // opening an editor is the one request it declines.
        EXPECT_EQ(handler->requestOpenEditor("editor"), V3::kNotImplemented);
        EXPECT_EQ(handler->restartComponent(V3::kLatencyChanged), V3::kResultOk);
        EXPECT_EQ(handler->setDirty(1), V3::kResultOk);
        EXPECT_EQ(handler->startGroupEdit(), V3::kResultOk);
        EXPECT_EQ(handler->finishGroupEdit(), V3::kResultOk);
        EXPECT_EQ(handler->notifyUnitSelection(1), V3::kResultOk);
        EXPECT_EQ(handler->notifyProgramListChange(1, 2), V3::kResultOk);
        EXPECT_EQ(handler->release(), 0u);
    }

    // A gesture runs from beginEdit over performEdit to endEdit, and the parameter counts as
    // captured in between. Unknown IDs and edits after ClearTarget are still answered with
    // kResultOk, so the plug-in sees no error while the model stays unchanged.
    TEST_F(VST3ComponentHandlerTest, GesturesAndValuesReachTheModelParametersOfKnownIDsOnly)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVST3ComponentHandler& handler = *adapter->GetComponentHandler();
        auto& params = adapter->GetProcessor().GetParamsAdapter();
        auto& gain = params.GetItem(0);
        CChangeCounter changes;
        Pellam::Core::TCommand<CChangeCounter> command(&changes, &CChangeCounter::OnChanged);
        gain.GetValueChangedEvent().AddListener(command);

        EXPECT_EQ(handler.beginEdit(P::kGainID), V3::kResultOk);
        EXPECT_TRUE(gain.IsCaptured());
        EXPECT_EQ(handler.performEdit(P::kGainID, 0.7), V3::kResultOk);
        EXPECT_EQ(params.GetNormalizedValue(0), 0.7);
        EXPECT_EQ(changes.m_count, 1);
        EXPECT_EQ(handler.endEdit(P::kGainID), V3::kResultOk);
        EXPECT_FALSE(gain.IsCaptured());

        // An ID no parameter has changes nothing.
        EXPECT_EQ(handler.beginEdit(4711), V3::kResultOk);
        EXPECT_EQ(handler.performEdit(4711, 0.2), V3::kResultOk);
        EXPECT_EQ(handler.endEdit(4711), V3::kResultOk);
        EXPECT_EQ(params.GetNormalizedValue(0), 0.7);
        EXPECT_EQ(changes.m_count, 1);

        // After ClearTarget every edit is ignored.
        handler.ClearTarget();
        EXPECT_EQ(handler.beginEdit(P::kGainID), V3::kResultOk);
        EXPECT_FALSE(gain.IsCaptured());
        EXPECT_EQ(handler.performEdit(P::kGainID, 0.1), V3::kResultOk);
        EXPECT_EQ(params.GetNormalizedValue(0), 0.7);
        EXPECT_EQ(changes.m_count, 1);
        // The command is destroyed before the adapter, which was declared earlier, so it has to
        // leave the event first.
        gain.GetValueChangedEvent().RemoveListener(command);
    }

    // The plug-in may keep its reference to the handler longer than the adapter lives. Destroying
    // the adapter has to drop its own reference and cut the path to the parameters, so that a late
    // edit touches nothing that is gone.
    TEST_F(VST3ComponentHandlerTest, TheHandlerOutlivesTheAdapterWhileThePlugInHoldsIt)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVST3ComponentHandler* handler = adapter->GetComponentHandler();
        handler->addRef();
        adapter.reset();
        EXPECT_EQ(handler->performEdit(P::kGainID, 0.3), V3::kResultOk);
        // A result of 0 shows that the adapter had given back its reference and this one was the
        // last.
        EXPECT_EQ(handler->release(), 0u);
    }
} // namespace VST3ComponentHandlerTest
