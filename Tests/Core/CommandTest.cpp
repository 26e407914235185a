#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/INotify.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TArgCommandWrapper.h"
#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TConstArgCommand.h"
#include "Pellam/Core/TConstCommand.h"
#include "Pellam/Core/TReturnCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace CommandTest
{
    using Pellam::Core::CEventProvider;
    using Pellam::Core::ICommand;
    using Pellam::Core::INotify;
    using Pellam::Core::TArgCommand;
    using Pellam::Core::TArgCommandWrapper;
    using Pellam::Core::TArgReturnCommand;
    using Pellam::Core::TCommand;
    using Pellam::Core::TConstArgCommand;
    using Pellam::Core::TConstCommand;
    using Pellam::Core::TReturnCommand;

    class CTarget
    {
    public:
        virtual ~CTarget() = default;

        virtual void Run() { m_Log += "base;"; }
        void Peek() const { ++m_ConstCalls; }
        void Take(int value) { m_Log += "take" + std::to_string(value) + ";"; }
        void TakeConst(const std::string& text) const { m_Seen = text; }
        void TakeText(const char* text) { m_Log += std::string(text) + ";"; }
        virtual int Answer() { return 42; }
        bool Accept(const std::string& text) { return text == "yes"; }

        std::string m_Log;
        mutable int m_ConstCalls = 0;
        mutable std::string m_Seen;
    };

    class CDerivedTarget : public CTarget
    {
    public:
        void Run() override { m_Log += "derived;"; }
        int Answer() override { return 7; }
    };

    // Counts destructions, so that an argument deleted twice or never shows.
    struct CTracked
    {
        static inline int s_Live = 0;
        explicit CTracked(int value) : m_Value(value) { ++s_Live; }
        ~CTracked() { --s_Live; }
        int m_Value;
    };

    class CTrackedSink
    {
    public:
        void Use(CTracked* tracked) { m_Last = tracked != nullptr ? tracked->m_Value : -1; }
        int m_Last = 0;
    };

    TEST(Command, CallsTheBoundMemberVirtually)
    {
        CDerivedTarget target;
        TCommand<CTarget> command(&target, &CTarget::Run);
        ICommand& asInterface = command;
        asInterface.Execute();
        EXPECT_EQ(target.m_Log, "derived;");

        TReturnCommand<CTarget, int> answer(&target, &CTarget::Answer);
        EXPECT_EQ(answer.Execute(), 7);
    }

    TEST(Command, EveryFormPassesItsArgumentAndResult)
    {
        CTarget target;
        TConstCommand<CTarget> peek(&target, &CTarget::Peek);
        peek.Execute();
        peek.Execute();
        EXPECT_EQ(target.m_ConstCalls, 2);

        TArgCommand<CTarget, int> take(&target, &CTarget::Take);
        take.Execute(3);
        EXPECT_EQ(target.m_Log, "take3;");

        TConstArgCommand<CTarget, const std::string&> takeConst(&target, &CTarget::TakeConst);
        takeConst.Execute("text");
        EXPECT_EQ(target.m_Seen, "text");

        TArgReturnCommand<CTarget, bool, const std::string&> accept(&target, &CTarget::Accept);
        EXPECT_TRUE(accept.Execute("yes"));
        EXPECT_FALSE(accept.Execute("no"));
    }

    TEST(Command, UnboundCommandsDoNothing)
    {
        CTarget target;
        TCommand<CTarget> noObject(nullptr, &CTarget::Run);
        TCommand<CTarget> noFunction(&target, nullptr);
        noObject.Execute();
        noFunction.Execute();

        TArgCommand<CTarget, int> argNoObject(nullptr, &CTarget::Take);
        TArgCommand<CTarget, int> argNoFunction(&target);
        argNoObject.Execute(1);
        argNoFunction.Execute(1);
        EXPECT_EQ(target.m_Log, "");

        TConstCommand<CTarget>().Execute();
        TConstArgCommand<CTarget, const std::string&>().Execute("x");
        EXPECT_EQ((TReturnCommand<CTarget, int>().Execute()), 0);
        EXPECT_FALSE((TArgReturnCommand<CTarget, bool, const std::string&>().Execute("yes")));
    }

    TEST(ArgCommandWrapper, PassesTheStoredArgumentEachTime)
    {
        CTarget target;
        TArgCommandWrapper<TArgCommand<CTarget, int>> wrapper(TArgCommand<CTarget, int>(&target, &CTarget::Take), 5);
        ICommand& command = wrapper;
        command.Execute();
        command.Execute();
        EXPECT_EQ(target.m_Log, "take5;take5;");

        TArgCommandWrapper<TArgCommand<CTarget, int>> unbound(TArgCommand<CTarget, int>(), 5);
        unbound.Execute();
        EXPECT_EQ(target.m_Log, "take5;take5;");
    }

    TEST(ArgCommandWrapper, OwnedArgumentsAreDeletedWithTheWrapperBorrowedOnesAreNot)
    {
        CTracked::s_Live = 0;
        CTrackedSink sink;
        using Command = TArgCommand<CTrackedSink, CTracked*>;
        CTracked borrowed(2);
        {
            TArgCommandWrapper<Command> owning(Command(&sink, &CTrackedSink::Use), new CTracked(1), 1);
            TArgCommandWrapper<Command> lending(Command(&sink, &CTrackedSink::Use), &borrowed, 0);
            TArgCommandWrapper<Command> ownsNothing(Command(&sink, &CTrackedSink::Use), nullptr, 1);
            owning.Execute();
            EXPECT_EQ(sink.m_Last, 1);
            lending.Execute();
            EXPECT_EQ(sink.m_Last, 2);
            ownsNothing.Execute();
            EXPECT_EQ(sink.m_Last, -1);
            EXPECT_EQ(CTracked::s_Live, 2);
        }
        EXPECT_EQ(CTracked::s_Live, 1) << "only the owned argument goes with its wrapper";
    }

    TEST(ArgCommandWrapper, OwnedTextIsFreedAsAnArray)
    {
        // AddressSanitizer reports a delete that does not match new[].
        CTarget target;
        char* text = new char[6];
        std::strcpy(text, "owned");
        {
            using Command = TArgCommand<CTarget, const char*>;
            TArgCommandWrapper<Command> wrapper(Command(&target, &CTarget::TakeText), text, 1);
            wrapper.Execute();
        }
        EXPECT_EQ(target.m_Log, "owned;");
    }

    TEST(Command, ConstCommandOnNotifyChainsOneEventToAnother)
    {
        CEventProvider first;
        CEventProvider second;
        CTarget target;
        TCommand<CTarget> listener(&target, &CTarget::Run);
        second.AddListener(listener);

        TConstCommand<CEventProvider> chainByClass(&second, &CEventProvider::Notify);
        TConstCommand<INotify> chainByInterface(&second, &INotify::Notify);
        first.AddListener(chainByClass);
        first.AddListener(chainByInterface);
        first.Notify();
        EXPECT_EQ(target.m_Log, "base;base;");
    }
} // namespace CommandTest
