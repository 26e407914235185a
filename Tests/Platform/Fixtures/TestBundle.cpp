// A bundle for the platform tests, built twice from this unit (PELLAM_TEST_BUNDLE_NAME tells them apart): the
// plug-in core's message loop with its invoker and timers on the interface thread, and the object clipboard, all
// over the framework linked into it.
#include "TestBundleAPI.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CObjectClipboard.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ITypeSerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/System/CClipboard.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMessageLoop.h"
#include "Pellam/System/CMessageLoopThread.h"
#include "Pellam/System/TSingletonInstance.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

namespace TestBundle
{
    // Has to stay the same text as the ID given to ITestNote's type info below, because Paste asks
    // the clipboard for a note by this string.
    inline constexpr const char* kNoteInterfaceID = "{6B1F0C2E-94D3-4A7B-B58E-2C71D9E30A46}";
    inline constexpr const char* kNoteClassID = "{E27A5D19-3C84-4F06-9B1D-70A6C2F85E13}";
    // Registered only when a host asks one bundle to.
    inline constexpr const char* kExtraClassID = "{9D04B7E3-61AF-4C28-A3E5-0F8B2D76C149}";
    // Copy and Paste pass the same context; a note copied under another one is not what Paste asks
    // for.
    inline constexpr const char* kContext = "PlatformTest";

    class ITestNote : public virtual Pellam::Serialization::ITypeSerializable
    {
    public:
        virtual const std::string& GetText() const = 0;
        virtual std::int32_t GetCount() const = 0;
    };

    class CNote : public virtual ITestNote
    {
    public:
        CNote() = default;
        CNote(std::string text, std::int32_t count) : m_Text(std::move(text)), m_Count(count) {}

        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            // The field names and types are a contract with DeSerializeFrom. A failed text write
            // skips the count and is reported as false.
            return stream.WriteString("text", m_Text.c_str()) && stream.WriteInt32("count", m_Count);
        }

        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            // ReadString hands over an array that is freed here with delete[]; it stays null when
            // nothing was read, and deleting null does nothing. A failed read leaves the text
            // empty, and when it is the text that fails, m_Count keeps its former value because
            // the count is not tried.
            char* text = nullptr;
            const bool read = stream.ReadString("text", text) && stream.ReadInt32("count", m_Count);
            m_Text = read && text != nullptr ? text : "";
            delete[] text;
            return read;
        }

        // Gives the class ID instead of a readable name, so that the type name stored with a note
        // can be matched to the factory for CNote.
        const char* GetTypeName() const override { return kNoteClassID; }
        const std::string& GetText() const override { return m_Text; }
        std::int32_t GetCount() const override { return m_Count; }

    private:
        std::string m_Text;
        std::int32_t m_Count = 0;
    };
} // namespace TestBundle

PELLAM_DECLARE_TYPE_INFO(TestBundle::ITestNote);
PELLAM_DECLARE_TYPE_INFO(TestBundle::CNote);
PELLAM_DEFINE_TYPE_INFO(TestBundle::ITestNote, "TestBundle::ITestNote", "{6B1F0C2E-94D3-4A7B-B58E-2C71D9E30A46}");
PELLAM_DEFINE_TYPE_INFO(TestBundle::CNote, "TestBundle::CNote", "{E27A5D19-3C84-4F06-9B1D-70A6C2F85E13}");
// Nothing else in this unit names this factory, so without the explicit instantiation none of its
// members would be emitted here.
template class Pellam::Runtime::TStaticFactory<TestBundle::CNote, TestBundle::ITestNote>;

namespace TestBundle
{
    using TestBundleAPI::CInterfaceCounts;
    using TestBundleAPI::CTable;

    // Lets a lambda go wherever the framework takes an ICommand. Those passed to AsyncInvoke and
    // SyncInvoke are made with new and not kept or deleted here; m_Tick is the exception, a member
    // that its core owns.
    class CFunctionCommand final : public Pellam::Core::ICommand
    {
    public:
        explicit CFunctionCommand(std::function<void()> body) : m_Body(std::move(body)) {}
        void Execute() override { m_Body(); }

    private:
        std::function<void()> m_Body;
    };

    int CurrentThread()
    {
        // The kernel's thread ID, so the host has to pass Open a number from gettid as well, not a
        // pthread handle.
        return static_cast<int>(gettid());
    }

    using CSharedLoop =
        Pellam::Core::TSingletonInstance<Pellam::System::CMessageLoopThread, Pellam::System::CCriticalSection>;

    // What a plug-in core keeps of threads: its own message loop, and the invoker and timers of the interface
    // thread, which is the main run loop's.
    class CCore
    {
    public:
        explicit CCore(int interfaceThread)
            : m_InterfaceThread(interfaceThread), m_Interface(&Pellam::Platform::RunLoop::GetMainRunLoop()),
              m_Timers(&Pellam::Platform::RunLoop::GetMainRunLoop()), m_Tick([this] { OnInterface(m_Ticks); })
        {}

        // The interface lets go first: a loop command that waits on the interface thread returns, and the loop
        // can then be joined without the interface thread ever running again.
        ~CCore()
        {
            // The timers hold the address of m_Tick, which is declared after them and so destroyed
            // before them; the timer therefore has to stop first.
            m_Timers.StopTimer(&m_Tick, false);
            m_Interface.SetThread(nullptr);
            m_Interface.CancelAll();
            // A loop command returning from its wait may still raise m_SyncFailures. That works
            // because the counters outlive this body, and the loop has stopped by the time they
            // go.
            m_Loop.Stop();
        }

        // Queued commands and m_Tick capture this, so a copy's timer would count into the
        // original.
        CCore(const CCore&) = delete;
        CCore& operator=(const CCore&) = delete;

        bool Start() { return m_Loop.Start(); }

        void PostFromLoop(int count)
        {
            // Two hops: one command runs on the loop, and from there it posts count commands to
            // the interface thread. A count of 3 ends with m_AsyncRuns up by 3; zero or less posts
            // nothing. The count is captured by value because this call returns before the loop
            // gets to it.
            m_Loop.AsyncInvoke(new CFunctionCommand([this, count] {
                                   for (int index = 0; index < count; ++index)
                                       m_Interface.AsyncInvoke(
                                           new CFunctionCommand([this] { OnInterface(m_AsyncRuns); }), 1);
                               }),
                               1);
        }

        void InvokeFromLoop()
        {
            m_Loop.AsyncInvoke(new CFunctionCommand([this] {
                                   // The loop thread blocks here until the interface thread has
                                   // run the command or the invoke fails, so later loop commands
                                   // queue behind it. Failures are counted on the loop thread and
                                   // do not pass through OnInterface.
                                   if (!m_Interface.SyncInvoke(
                                           new CFunctionCommand([this] { OnInterface(m_SyncRuns); }), 1))
                                       ++m_SyncFailures;
                               }),
                               1);
        }

        // An empty command works as a barrier: when it has run, so have those queued before it.
        // Commands they posted to the interface thread may still be pending.
        void WaitForLoop() { m_Loop.SyncInvoke(new CFunctionCommand([] {}), 1); }

        void SetTimer(int periodMs)
        {
            // A negative period stops the timer just as 0 does. The address of m_Tick identifies
            // the timer in both calls.
            if (periodMs > 0)
                m_Timers.StartTimer(periodMs, &m_Tick);
            else
                m_Timers.StopTimer(&m_Tick, false);
        }

        void GetCounts(CInterfaceCounts& counts) const
        {
            // Each counter is read on its own, so while work is running the figures may not belong
            // to the same moment.
            counts.m_AsyncRuns = m_AsyncRuns;
            counts.m_SyncRuns = m_SyncRuns;
            counts.m_SyncFailures = m_SyncFailures;
            counts.m_Ticks = m_Ticks;
            counts.m_RunsElsewhere = m_RunsElsewhere;
        }

        int GetSharedLoopThread()
        {
            // Capturing a local by reference works only because SyncInvoke waits for the command.
            // The result stays 0 if the command did not run.
            std::atomic<int> thread{0};
            m_SharedLoop->SyncInvoke(new CFunctionCommand([&thread] { thread = CurrentThread(); }), 1);
            return thread;
        }

    private:
        // The one place where interface work is counted. A run on the wrong thread counts twice:
        // three posted commands with one astray give m_AsyncRuns 3 and m_RunsElsewhere 1.
        void OnInterface(std::atomic<int>& count)
        {
            ++count;
            if (CurrentThread() != m_InterfaceThread)
                ++m_RunsElsewhere;
        }

        const int m_InterfaceThread;
        // Atomic because the loop and interface threads raise them while GetCounts may read from
        // another. They are declared before the loop, invoker and timers so that they are
        // destroyed after them.
        std::atomic<int> m_AsyncRuns{0};
        std::atomic<int> m_SyncRuns{0};
        std::atomic<int> m_SyncFailures{0};
        std::atomic<int> m_Ticks{0};
        std::atomic<int> m_RunsElsewhere{0};

        Pellam::System::CMessageLoop m_Loop;
        Pellam::GUI::COSXThreadInvoker m_Interface;
        Pellam::GUI::COSXTimerProvider m_Timers;
        CFunctionCommand m_Tick;
        CSharedLoop m_SharedLoop;
    };

    // Gone with the bundle when the host unloads it without closing it.
    std::unique_ptr<CCore> s_Core;

    const char* GetName()
    {
        return PELLAM_TEST_BUNDLE_NAME;
    }

    bool Open(int interfaceThread)
    {
        if (s_Core != nullptr)
            return false;
        // The core is published only once its loop runs. After a failed start the local one is
        // destroyed and s_Core stays null, so Open can be tried again.
        auto core = std::make_unique<CCore>(interfaceThread);
        if (!core->Start())
            return false;
        s_Core = std::move(core);
        return true;
    }

    void Close()
    {
        s_Core.reset();
    }

    // Without an open core this call is silently ignored, as are the similar ones below.
    void PostFromLoop(int count)
    {
        if (s_Core != nullptr)
            s_Core->PostFromLoop(count);
    }

    void InvokeFromLoop()
    {
        if (s_Core != nullptr)
            s_Core->InvokeFromLoop();
    }

    void WaitForLoop()
    {
        if (s_Core != nullptr)
            s_Core->WaitForLoop();
    }

    void SetTimer(int periodMs)
    {
        if (s_Core != nullptr)
            s_Core->SetTimer(periodMs);
    }

    // Zeroed first, so a closed bundle reports zeros instead of leaving the caller's old figures;
    // counts must not be null.
    void GetCounts(CInterfaceCounts* counts)
    {
        *counts = CInterfaceCounts{};
        if (s_Core != nullptr)
            s_Core->GetCounts(*counts);
    }

    bool Copy(const char* text, int count)
    {
        Pellam::Serialization::CObjectClipboard clipboard(Pellam::System::CClipboard::GetGeneralClipboard());
        const CNote note(text, count);
        // Nothing is copied when clearing fails. Neither Copy nor Paste needs an open core.
        return clipboard.Clear() && clipboard.Copy(note, nullptr, kContext);
    }

    bool Paste(char* text, int size, int* count)
    {
        Pellam::Serialization::CObjectClipboard clipboard(Pellam::System::CClipboard::GetGeneralClipboard());
        CNote note;
        // The item's data type is the note's class, which this bundle's factories know as a note.
        if (size <= 0 || !clipboard.Paste(note, kNoteInterfaceID, kContext))
            return false;
        // Cuts the text to leave room for the terminator: "shared" into 4 bytes gives "sha", and a
        // size of 1 gives an empty string. The size check above keeps size - 1 from turning
        // negative and becoming a huge unsigned length.
        const std::size_t length = std::min(note.GetText().size(), static_cast<std::size_t>(size - 1));
        std::memcpy(text, note.GetText().data(), length);
        text[length] = '\0';
        *count = note.GetCount();
        return true;
    }

    int GetSharedLoopThread()
    {
        return s_Core != nullptr ? s_Core->GetSharedLoopThread() : 0;
    }

    // Registers CNote's factory under a further class ID, so no new type is needed to see whether
    // a registration made in one bundle shows up in another.
    void RegisterExtraClass()
    {
        Pellam::Runtime::RegisterObjectFactory(kExtraClassID, kNoteInterfaceID,
                                               &Pellam::Runtime::TObjectFactory<CNote, ITestNote>::GetInstance());
    }

    bool HasExtraClass()
    {
        return Pellam::Runtime::IsObjectFactoryRegistered(kExtraClassID, kNoteInterfaceID);
    }

    // Meant for comparing addresses: two bundles that share the framework return the same pointer.
    const void* GetMainRunLoop()
    {
        return &Pellam::Platform::RunLoop::GetMainRunLoop();
    }

    // Filled by position, so the order has to follow CTable. Swapping entries of the same
    // signature, such as PostFromLoop and SetTimer, would still compile and call the wrong
    // function.
    const CTable s_Table = {&GetName,       &Open,    &Close,          &PostFromLoop,        &InvokeFromLoop,
                            &WaitForLoop,   &SetTimer, &GetCounts,     &Copy,                &Paste,
                            &GetSharedLoopThread, &RegisterExtraClass, &HasExtraClass, &GetMainRunLoop};
} // namespace TestBundle

// C linkage keeps the symbol unmangled, so dlsym finds it under kGetTableName; the two names have
// to change together.
extern "C" const TestBundleAPI::CTable* PellamTestBundleGetTable()
{
    return &TestBundle::s_Table;
}
