#pragma once

#include <cmath>
#include <vector>

namespace Pellam::Audio::DSP::Algorithm
{
    // A real FFT of one power-of-two size with its own tables, so that several transforms of different sizes can
    // run side by side (one per analysis channel). Only the double form exists.
    //
    // Forward output, in place and unscaled: a[0] = Re X0, a[1] = Re X(N/2), a[2k] and a[2k + 1] the real and
    // (signed) imaginary part of bin k for 0 < k < N/2.
    template <class T> class TFFT;

    template <> class TFFT<double>
    {
    public:
        TFFT() = default;
        TFFT(const TFFT& source) = default;
        TFFT& operator=(const TFFT& source) = default;
        virtual ~TFFT() = default;

        virtual int GetSize() const { return m_size; }

        // Nothing for the current size. Otherwise the tables are resized and marked for a rebuild, which the next
        // transform does. The size must be a power of two, at least 2, before a transform runs.
        virtual void SetSize(int size)
        {
            if (size == m_size)
                return;
            m_size = size;
            const int count = size > 0 ? size : 0;
            const int root = static_cast<int>(std::sqrt(static_cast<float>(count)));
            m_workArea.assign(static_cast<std::size_t>(2 + root), 0);
            m_table.assign(static_cast<std::size_t>(count), 0.0);
        }

        // In place on GetSize () doubles. A size the transform cannot use leaves the data as it is.
        void Forward(double* data);

    private:
        int m_size = 0;
        std::vector<double> m_table;
        // Entry 0 at 0 asks the transform to rebuild both tables.
        std::vector<int> m_workArea = std::vector<int>(2, 0);
    };
} // namespace Pellam::Audio::DSP::Algorithm
