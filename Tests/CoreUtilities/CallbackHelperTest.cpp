/*
 * Verifies that CCallbackHelper subscribes a command to an event provider when constructed and
 * unsubscribes it when destroyed, without owning the command. CCounter counts the notifications
 * that arrive, which shows when a subscription is active.
 */
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/CoreUtilities/CCallbackHelper.h"

#include <gtest/gtest.h>

namespace CallbackHelperTest
{
    using Pellam::Core::CEventProvider;
    using Pellam::Core::ICommand;
    using Pellam::CoreUtilities::CCallbackHelper;
    using Pellam::CoreUtilities::TDestroyAdapter;

    class CCounter : public ICommand
    {
    public:
        void Execute() override { ++m_Calls; }
        int m_Calls = 0;
    };

    TEST(CallbackHelper, ListensForItsLifetimeAndNeverDeletesTheCommand)
    {
        CEventProvider provider;
        // The command lives on the stack, so a helper that deleted it would corrupt memory.
        CCounter command;
        provider.AddListener(command);
        {
            CCallbackHelper helper(provider, &command);
            provider.Notify();
            // One Notify gives two calls, since the command is subscribed once directly and once
            // through the helper.
            EXPECT_EQ(command.m_Calls, 2);
        }
        // Removal is by reference, so the command's earlier subscription goes too.
        EXPECT_FALSE(provider.HasListeners());
        provider.Notify();
        EXPECT_EQ(command.m_Calls, 2);
    }

    TEST(CallbackHelper, HeldThroughADestroyAdapter)
    {
        CEventProvider provider;
        CCounter command;
        auto* holder = new TDestroyAdapter<CCallbackHelper>(new CCallbackHelper(provider, &command));
        provider.Notify();
        // Deleting through the IDestroy base must also destroy the helper held by the adapter. Its
        // destructor ends the subscription, so the second Notify leaves the count at 1.
        delete static_cast<Pellam::Core::IDestroy*>(holder);
        provider.Notify();
        EXPECT_EQ(command.m_Calls, 1);
    }

    TEST(CallbackHelper, NullCommandSubscribesNothing)
    {
        CEventProvider provider;
        {
            // Neither the constructor nor the destructor may pass a null command on to the
            // provider.
            CCallbackHelper helper(provider, nullptr);
            EXPECT_FALSE(provider.HasListeners());
            provider.Notify();
        }
        EXPECT_FALSE(provider.HasListeners());
    }
} // namespace CallbackHelperTest
