// The framework's real and complex FFTs on double and float arrays beside FFTW doing the same transforms. Each
// iteration runs the forward transform, the backward one and the 2/n (or 1/N) rescaling that keeps the data bounded,
// on both sides alike; "per_transform" is half the iteration time. FFTW plans are made once outside the timed loop,
// once measured (FFTW_MEASURE, "FFTW") and once estimated (FFTW_ESTIMATE, "FFTWEstimate"), and run in place, the
// real ones on the padded n + 2 layout they need.
// "PellamNarrow" runs ours on the build's baseline 128-bit registers only, as on a processor without 256-bit ones.
// Each group is registered size by size, so "<transform>/<type>/Pellam/<n>" sits right above ".../FFTW/<n>".

#include "Pellam/Audio/DSP/FFT.h"
#include "Pellam/Audio/DSP/FFTRegisterWidth.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FFTBenchmark
{
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;

    constexpr int kMinSize = 64;
    constexpr int kMaxSize = 65536;

    // Hides a pointer's target from the optimiser (the library's DoNotOptimize uses two-alternative constraints that
    // GCC miscompiles at -O3).
    template <class T> inline void Opaque(T& value)
    {
        asm volatile("" : "+m"(value));
    }

    int Size(const benchmark::State& state)
    {
        return static_cast<int>(state.range(0));
    }

    void Report(benchmark::State& state)
    {
        state.counters["per_transform"] =
            benchmark::Counter(2.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    template <class T> void Fill(T* data, int count)
    {
        for (int i = 0; i < count; ++i)
            data[i] = static_cast<T>(std::sin(0.37 * i) + 0.25 * std::cos(1.91 * i));
    }

    template <class T> void Scale(T* data, int count, T factor)
    {
        for (int i = 0; i < count; ++i)
            data[i] *= factor;
    }

    // --- Ours ---

    template <class T> struct CWorkAreas
    {};

    template <> struct CWorkAreas<double>
    {
        explicit CWorkAreas(int n)
            : m_ip(static_cast<std::size_t>(2 + std::sqrt(static_cast<double>(n)))),
              m_w(static_cast<std::size_t>(n / 2))
        {
            m_ip[0] = 0;
        }

        void Real(int n, int isgn, double* a) { Algorithm::RealFFT(n, isgn, a, m_ip.data(), m_w.data()); }
        void Complex(int n, int isgn, double* a) { Algorithm::ComplexFFT(n, isgn, a, m_ip.data(), m_w.data()); }

        std::vector<int> m_ip;
        std::vector<double> m_w;
    };

    template <> struct CWorkAreas<float>
    {
        explicit CWorkAreas(int) {}
        void Real(int n, int isgn, float* a) { Algorithm::RealFFT(n, isgn, a); }
        void Complex(int n, int isgn, float* a) { Algorithm::ComplexFFT(n, isgn, a); }
    };

    // Selects the register width for one benchmark and restores the wide registers afterwards.
    struct CRegisterWidth
    {
        explicit CRegisterWidth(bool wide) { Algorithm::UseWideRegisters(wide); }
        ~CRegisterWidth() { Algorithm::UseWideRegisters(true); }
    };

    // n real values.
    template <class T, bool Wide> void RealPellam(benchmark::State& state)
    {
        const CRegisterWidth width(Wide);
        const int n = Size(state);
        std::vector<T> data(static_cast<std::size_t>(n));
        Fill(data.data(), n);
        CWorkAreas<T> areas(n);
        const T scale = T(2) / static_cast<T>(n);
        for (auto _ : state)
        {
            T* a = data.data();
            Opaque(a);
            areas.Real(n, 1, a);
            areas.Real(n, -1, a);
            Scale(a, n, scale);
            benchmark::ClobberMemory();
        }
        Report(state);
    }

    // n complex points (2n values).
    template <class T, bool Wide> void ComplexPellam(benchmark::State& state)
    {
        const CRegisterWidth width(Wide);
        const int n = Size(state);
        std::vector<T> data(static_cast<std::size_t>(2 * n));
        Fill(data.data(), 2 * n);
        CWorkAreas<T> areas(2 * n);
        const T scale = T(1) / static_cast<T>(n);
        for (auto _ : state)
        {
            T* a = data.data();
            Opaque(a);
            areas.Complex(2 * n, 1, a);
            areas.Complex(2 * n, -1, a);
            Scale(a, 2 * n, scale);
            benchmark::ClobberMemory();
        }
        Report(state);
    }

    // --- FFTW ---

    template <class T> struct CFFTW;

    template <> struct CFFTW<double>
    {
        using Plan = fftw_plan;
        static double* Allocate(int count) { return fftw_alloc_real(static_cast<std::size_t>(count)); }
        static void Free(double* data) { fftw_free(data); }
        static Plan RealForward(int n, double* a, unsigned flags)
        {
            return fftw_plan_dft_r2c_1d(n, a, reinterpret_cast<fftw_complex*>(a), flags);
        }
        static Plan RealBackward(int n, double* a, unsigned flags)
        {
            return fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(a), a, flags);
        }
        static Plan Complex(int n, int sign, double* a, unsigned flags)
        {
            auto* c = reinterpret_cast<fftw_complex*>(a);
            return fftw_plan_dft_1d(n, c, c, sign, flags);
        }
        static void Execute(Plan plan) { fftw_execute(plan); }
        static void Destroy(Plan plan) { fftw_destroy_plan(plan); }
    };

    template <> struct CFFTW<float>
    {
        using Plan = fftwf_plan;
        static float* Allocate(int count) { return fftwf_alloc_real(static_cast<std::size_t>(count)); }
        static void Free(float* data) { fftwf_free(data); }
        static Plan RealForward(int n, float* a, unsigned flags)
        {
            return fftwf_plan_dft_r2c_1d(n, a, reinterpret_cast<fftwf_complex*>(a), flags);
        }
        static Plan RealBackward(int n, float* a, unsigned flags)
        {
            return fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(a), a, flags);
        }
        static Plan Complex(int n, int sign, float* a, unsigned flags)
        {
            auto* c = reinterpret_cast<fftwf_complex*>(a);
            return fftwf_plan_dft_1d(n, c, c, sign, flags);
        }
        static void Execute(Plan plan) { fftwf_execute(plan); }
        static void Destroy(Plan plan) { fftwf_destroy_plan(plan); }
    };

    template <class T, unsigned Flags> void RealFFTW(benchmark::State& state)
    {
        using W = CFFTW<T>;
        const int n = Size(state);
        T* data = W::Allocate(n + 2);
        // Planning with FFTW_MEASURE overwrites the array, so the signal goes in afterwards.
        const auto forward = W::RealForward(n, data, Flags);
        const auto backward = W::RealBackward(n, data, Flags);
        Fill(data, n + 2);
        const T scale = T(1) / static_cast<T>(n);
        for (auto _ : state)
        {
            Opaque(data);
            W::Execute(forward);
            W::Execute(backward);
            Scale(data, n, scale);
            benchmark::ClobberMemory();
        }
        W::Destroy(forward);
        W::Destroy(backward);
        W::Free(data);
        Report(state);
    }

    template <class T, unsigned Flags> void ComplexFFTW(benchmark::State& state)
    {
        using W = CFFTW<T>;
        const int n = Size(state);
        T* data = W::Allocate(2 * n);
        const auto forward = W::Complex(n, FFTW_FORWARD, data, Flags);
        const auto backward = W::Complex(n, FFTW_BACKWARD, data, Flags);
        Fill(data, 2 * n);
        const T scale = T(1) / static_cast<T>(n);
        for (auto _ : state)
        {
            Opaque(data);
            W::Execute(forward);
            W::Execute(backward);
            Scale(data, 2 * n, scale);
            benchmark::ClobberMemory();
        }
        W::Destroy(forward);
        W::Destroy(backward);
        W::Free(data);
        Report(state);
    }

    void Register(const std::string& name, void (*function)(benchmark::State&), int size)
    {
        benchmark::RegisterBenchmark(name.c_str(), function)->Arg(size);
    }

    // Real transforms of n values and complex transforms of n points, n from 64 to 64K.
    const bool kRegistered = [] {
        for (int n = kMinSize; n <= kMaxSize; n *= 2)
        {
            Register("RealFFT/Double/Pellam", RealPellam<double, true>, n);
            Register("RealFFT/Double/PellamNarrow", RealPellam<double, false>, n);
            Register("RealFFT/Double/FFTW", RealFFTW<double, FFTW_MEASURE>, n);
            Register("RealFFT/Double/FFTWEstimate", RealFFTW<double, FFTW_ESTIMATE>, n);
        }
        for (int n = kMinSize; n <= kMaxSize; n *= 2)
        {
            Register("RealFFT/Float/Pellam", RealPellam<float, true>, n);
            Register("RealFFT/Float/PellamNarrow", RealPellam<float, false>, n);
            Register("RealFFT/Float/FFTW", RealFFTW<float, FFTW_MEASURE>, n);
            Register("RealFFT/Float/FFTWEstimate", RealFFTW<float, FFTW_ESTIMATE>, n);
        }
        for (int n = kMinSize; n <= kMaxSize; n *= 2)
        {
            Register("ComplexFFT/Double/Pellam", ComplexPellam<double, true>, n);
            Register("ComplexFFT/Double/PellamNarrow", ComplexPellam<double, false>, n);
            Register("ComplexFFT/Double/FFTW", ComplexFFTW<double, FFTW_MEASURE>, n);
            Register("ComplexFFT/Double/FFTWEstimate", ComplexFFTW<double, FFTW_ESTIMATE>, n);
        }
        for (int n = kMinSize; n <= kMaxSize; n *= 2)
        {
            Register("ComplexFFT/Float/Pellam", ComplexPellam<float, true>, n);
            Register("ComplexFFT/Float/PellamNarrow", ComplexPellam<float, false>, n);
            Register("ComplexFFT/Float/FFTW", ComplexFFTW<float, FFTW_MEASURE>, n);
            Register("ComplexFFT/Float/FFTWEstimate", ComplexFFTW<float, FFTW_ESTIMATE>, n);
        }
        return true;
    }();
} // namespace FFTBenchmark
