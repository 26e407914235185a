#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

// Reference sums and work areas for the FFT tests.
namespace PellamTest::FFT
{
    // Work areas of exactly the given sizes, so that AddressSanitizer reports any access beyond them. ip[0] starts
    // at 0 (no tables); the rest is garbage on purpose.
    struct CWorkAreas
    {
        CWorkAreas(int ipCount, int wCount, int tCount = 0)
            : ip(static_cast<std::size_t>(ipCount), 0x5A5A5A5A), w(static_cast<std::size_t>(wCount), 1e300),
              t(static_cast<std::size_t>(tCount), 1e300)
        {
            ip[0] = 0;
        }

        std::vector<int> ip;
        std::vector<double> w;
        std::vector<double> t;
    };

    inline int FloorSqrt(int x)
    {
        int r = static_cast<int>(std::sqrt(static_cast<double>(x)));
        while (r * r > x)
            --r;
        while ((r + 1) * (r + 1) <= x)
            ++r;
        return r;
    }

    // The documented sizes for a real transform of n values and a complex one of n interleaved values.
    inline CWorkAreas RealAreas(int n)
    {
        return CWorkAreas(2 + FloorSqrt(n / 2), n / 2);
    }

    inline CWorkAreas ComplexAreas(int n)
    {
        return CWorkAreas(2 + FloorSqrt(n / 2), n / 4);
    }

    inline std::vector<double> RandomValues(int count, unsigned seed)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<double> distribution(-1.0, 1.0);
        std::vector<double> values(static_cast<std::size_t>(count));
        for (double& value : values)
            value = distribution(generator);
        return values;
    }

    template <class T, class S> std::vector<T> Convert(const std::vector<S>& values)
    {
        return std::vector<T>(values.begin(), values.end());
    }

    // cos and sin of 2πm/period for every m < period, so that sums reduce their angles exactly.
    class CUnitCircle
    {
    public:
        explicit CUnitCircle(long long period)
            : m_Period(period), m_Cos(static_cast<std::size_t>(period)), m_Sin(static_cast<std::size_t>(period))
        {
            for (long long m = 0; m < period; ++m)
            {
                const long double angle = 2.0L * std::numbers::pi_v<long double> * m / period;
                m_Cos[static_cast<std::size_t>(m)] = std::cos(angle);
                m_Sin[static_cast<std::size_t>(m)] = std::sin(angle);
            }
        }

        // cos and sin of 2π·index/period for any index.
        long double Cos(long long index) const { return m_Cos[Reduce(index)]; }
        long double Sin(long long index) const { return m_Sin[Reduce(index)]; }

    private:
        std::size_t Reduce(long long index) const
        {
            const long long m = index % m_Period;
            return static_cast<std::size_t>(m < 0 ? m + m_Period : m);
        }

        long long m_Period;
        std::vector<long double> m_Cos;
        std::vector<long double> m_Sin;
    };

    // Σ_j x[j]·e^(sign·2πi·jk/N) over N interleaved points, for one k.
    template <class T>
    std::complex<long double> ComplexBin(const std::vector<T>& x, int k, int sign, const CUnitCircle& circle)
    {
        const int points = static_cast<int>(x.size() / 2);
        long double re = 0;
        long double im = 0;
        for (int j = 0; j < points; ++j)
        {
            const long double c = circle.Cos(static_cast<long long>(j) * k);
            const long double s = sign * circle.Sin(static_cast<long long>(j) * k);
            const long double xr = x[static_cast<std::size_t>(2 * j)];
            const long double xi = x[static_cast<std::size_t>(2 * j + 1)];
            re += xr * c - xi * s;
            im += xr * s + xi * c;
        }
        return {re, im};
    }

    // The forward real transform's packed value at position p (a[0] = R[0], a[1] = R[n/2], a[2k], a[2k+1] = R[k],
    // I[k]), for n values.
    template <class T> long double RealPacked(const std::vector<T>& x, int p, const CUnitCircle& circle)
    {
        const int n = static_cast<int>(x.size());
        const int k = p == 1 ? n / 2 : p / 2;
        const bool imaginary = p >= 2 && (p & 1) != 0;
        long double sum = 0;
        for (int j = 0; j < n; ++j)
        {
            const long long index = static_cast<long long>(j) * k;
            sum += x[static_cast<std::size_t>(j)] * (imaginary ? circle.Sin(index) : circle.Cos(index));
        }
        return sum;
    }

    // The backward real transform's output at j from packed values.
    template <class T> long double RealSynthesis(const std::vector<T>& packed, int j, const CUnitCircle& circle)
    {
        const int n = static_cast<int>(packed.size());
        long double sum = (packed[0] + packed[1] * circle.Cos(static_cast<long long>(j) * (n / 2))) / 2.0L;
        for (int k = 1; k < n / 2; ++k)
        {
            const long long index = static_cast<long long>(j) * k;
            sum += packed[static_cast<std::size_t>(2 * k)] * circle.Cos(index) +
                   packed[static_cast<std::size_t>(2 * k + 1)] * circle.Sin(index);
        }
        return sum;
    }

    template <class T> double Norm(const std::vector<T>& x)
    {
        long double sum = 0;
        for (T value : x)
            sum += static_cast<long double>(value) * value;
        return static_cast<double>(std::sqrt(sum));
    }

    // Rounding error allowed on an output of a transform of length n over data of the given L2 norm: a few units of
    // the type's precision per stage.
    template <class T> double Tolerance(int n, double norm)
    {
        return 16.0 * std::numeric_limits<T>::epsilon() * (std::log2(static_cast<double>(n)) + 1.0) *
               std::max(norm, 1.0);
    }
} // namespace PellamTest::FFT
