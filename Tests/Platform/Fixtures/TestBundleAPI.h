#pragma once

// What a host sees of the test bundle: one exported function that hands out this table. Plain C types only, so that
// neither side needs the other's framework.
namespace TestBundleAPI
{
    // Counts of the bundle's work on the interface thread.
    struct CInterfaceCounts
    {
        int m_AsyncRuns;
        int m_SyncRuns;
        int m_SyncFailures;
        int m_Ticks;
        // Runs of any of the above on a thread other than the one given to Open.
        int m_RunsElsewhere;
    };

    struct CTable
    {
        const char* (*m_GetName)();
        // Builds the bundle's core: its message loop (running), and the interface invoker and timers on the main run
        // loop; interfaceThread is the thread id on which the host expects interface work to run. False when the
        // core is open already or its loop cannot start.
        bool (*m_Open)(int interfaceThread);
        // Tears the core down; what it still had pending on the interface thread is cancelled.
        void (*m_Close)();
        // The core's message loop posts count commands to the interface invoker (asynchronous).
        void (*m_PostFromLoop)(int count);
        // The core's message loop invokes one command on the interface thread and waits until it ran.
        void (*m_InvokeFromLoop)();
        // Returns once the core's message loop has run everything posted to it before.
        void (*m_WaitForLoop)();
        // A repeating timer on the interface timers; 0 stops it.
        void (*m_SetTimer)(int periodMs);
        void (*m_GetCounts)(CInterfaceCounts* counts);
        // Clears the general clipboard and copies a note (text, count) onto it as a typed object.
        bool (*m_Copy)(const char* text, int count);
        // Whether the general clipboard holds a note of that context, and reads it; text gets at most size bytes,
        // terminated.
        bool (*m_Paste)(char* text, int size, int* count);
        // The thread id of the framework's shared message loop, as this bundle holds it.
        int (*m_GetSharedLoopThread)();
        // Registers one more class with the framework's object factories, and asks whether it is registered.
        void (*m_RegisterExtraClass)();
        bool (*m_HasExtraClass)();
        // The process's main run loop as this bundle reaches it.
        const void* (*m_GetMainRunLoop)();
    };

    using GetTableFunction = const CTable* (*)();
    inline constexpr const char* kGetTableName = "PellamTestBundleGetTable";
} // namespace TestBundleAPI
