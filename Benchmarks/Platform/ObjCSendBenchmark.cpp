// A message through the object runtime beside a C++ virtual call doing the same work, so the pairs read as ratios.
// The receiver's class is three run-time classes below a compiled class; the method lies at the top of the three.

#include "Platform/AppKit/NSObject.h"
#include "Platform/ObjC/Runtime.h"

#include <benchmark/benchmark.h>

#include <new>

namespace ObjCSendBenchmark
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;

    class CCounter : public AppKit::NSObject
    {
    public:
        static Class ClassObject()
        {
            static const Class cls = ObjC::RegisterCompiledClass(
                "ObjCSendBenchmark_Counter", NSObject::ClassObject(), sizeof(CCounter),
                [](void* memory) -> NSObject* { return new (memory) CCounter(); }, nullptr);
            return cls;
        }

        int m_Count = 0;

    private:
        CCounter() = default;
        ~CCounter() override = default;
    };

    int Increment(id self, SEL)
    {
        return ++static_cast<CCounter*>(self)->m_Count;
    }

    // A, B, C under the compiled class: A answers "increment", which a message to C, or to C's super, reaches.
    struct CClasses
    {
        CClasses()
        {
            m_Increment = ObjC::sel_registerName("increment");
            m_A = ObjC::objc_allocateClassPair(CCounter::ClassObject(), "ObjCSendBenchmark_A", 0);
            ObjC::AddMethod(m_A, m_Increment, &Increment);
            ObjC::objc_registerClassPair(m_A);
            m_B = ObjC::objc_allocateClassPair(m_A, "ObjCSendBenchmark_B", 0);
            ObjC::objc_registerClassPair(m_B);
            m_C = ObjC::objc_allocateClassPair(m_B, "ObjCSendBenchmark_C", 0);
            ObjC::objc_registerClassPair(m_C);
        }

        SEL m_Increment;
        Class m_A;
        Class m_B;
        Class m_C;
    };

    const CClasses& Classes()
    {
        static const CClasses classes;
        return classes;
    }

    struct CVirtualA
    {
        virtual ~CVirtualA() = default;
        virtual int Increment() { return ++m_Count; }
        int m_Count = 0;
    };
    struct CVirtualB : CVirtualA
    {};
    struct CVirtualC final : CVirtualB
    {};

    void BM_Send_ThreeClassesDeep(benchmark::State& state)
    {
        const CClasses& classes = Classes();
        id object = ObjC::class_createInstance(classes.m_C, 0);
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(object);
            benchmark::DoNotOptimize(ObjC::Send<int>(object, classes.m_Increment));
        }
        object->release();
    }
    BENCHMARK(BM_Send_ThreeClassesDeep);

    void BM_SendSuper_FromTheBottomClass(benchmark::State& state)
    {
        const CClasses& classes = Classes();
        id object = ObjC::class_createInstance(classes.m_C, 0);
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(object);
            benchmark::DoNotOptimize(ObjC::SendSuper<int>(object, classes.m_C, classes.m_Increment));
        }
        object->release();
    }
    BENCHMARK(BM_SendSuper_FromTheBottomClass);

    void BM_VirtualCall_ThreeClassesDeep(benchmark::State& state)
    {
        CVirtualC object;
        CVirtualA* base = &object;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(base);
            benchmark::DoNotOptimize(base->Increment());
        }
    }
    BENCHMARK(BM_VirtualCall_ThreeClassesDeep);
} // namespace ObjCSendBenchmark
