// The convolver module's engine layer: the background convolver against the plain one, the per-channel process
// command with every kind of stream, and the choice of block sizes and kinds by impulse length.

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/Filters/CBgFFTConvolver.h"
#include "Pellam/Audio/DSP/Filters/CConvolverProcessCommand.h"
#include "Pellam/Audio/DSP/Filters/CImpulseSettings.h"
#include "Pellam/System/CWorkerThreadsPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace ConvolverEngineTest
{
    namespace DSP = Pellam::Audio::DSP;
    using DSP::Algorithm::CPartitionedConvolver;
    using DSP::Filters::CBgFFTConvolver;
    using DSP::Filters::CConvolverProcessCommand;
    using Pellam::System::CWorkerThreadsPool;
    using CSignal = std::vector<float>;

    // The seed makes the signal repeatable from run to run. `decay` is the exponent reached at the
    // end of the signal: with 6.0 the last samples are scaled by about e^-6 = 0.0025, with the
    // default of 0 the noise keeps its level. A length of 0 gives an empty signal, as the division
    // by `length` sits inside the loop.
    CSignal Noise(int length, unsigned seed, double decay = 0.0)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        CSignal signal(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            signal[i] = noise(generator) * static_cast<float>(std::exp(-decay * i / length));
        return signal;
    }

    // Feeds the input in consecutive blocks and returns as many samples as went in; what still
    // rings after the last one stays in the convolver. Nothing is reset here, so a second call on
    // the same object carries on from the first one's history unless the test calls Reset in
    // between.
    CSignal Convolve(CPartitionedConvolver& convolver, const CSignal& input, int block)
    {
        CSignal output(input.size());
        for (std::size_t first = 0; first < input.size(); first += static_cast<std::size_t>(block))
        {
            // The last block may be shorter: 150000 samples in blocks of 64 end with one of 48.
            const int count = static_cast<int>(std::min<std::size_t>(block, input.size() - first));
            convolver.Process(input.data() + first, output.data() + first, count);
        }
        return output;
    }

    // The comparisons are exact, not within a tolerance: where the background work runs may change
    // its timing, but not a single float of the output.
    TEST(ConvolverEngineTest, BackgroundConvolverGivesThePlainOutputWithAndWithoutPoolThreads)
    {
        const CSignal impulse = Noise(100000, 3u, 6.0);
        const CSignal input = Noise(150000, 4u);
        CPartitionedConvolver plain;
        ASSERT_TRUE(plain.Init(64, 1024, impulse.data(), 100000, 1));
        const CSignal expected = Convolve(plain, input, 64);

        // The pools are declared outside the loop so that they outlive the convolvers whose tasks
        // run on them.
        CWorkerThreadsPool twoThreads(2, -1.0f);
        // Tasks of a pool without threads run only through RunIfPending, in the convolver's wait.
        CWorkerThreadsPool noThread(0, -1.0f);
        struct Case
        {
            const char* name;
            CWorkerThreadsPool* pool;
        };
        // A null pool stands for a convolver on which CreateTask is never called; it must still
        // give the full output.
        const Case cases[] = {{"shared real-time pool", &CWorkerThreadsPool::GetHighPriorityPool()},
                              {"two threads", &twoThreads},
                              {"no thread", &noThread},
                              {"no task", nullptr}};
        for (const Case& c : cases)
        {
            CBgFFTConvolver convolver;
            if (c.pool != nullptr)
                convolver.CreateTask(*c.pool);
            EXPECT_EQ(convolver.HasTask(), c.pool != nullptr) << c.name;
            // Each case initialises its own convolver with the same sizes and impulse as `plain`,
            // which the exact comparison needs.
            ASSERT_TRUE(convolver.Init(64, 1024, impulse.data(), 100000, 1)) << c.name;
            // The first run leaves the impulse's tail in the convolver. The same call after Reset
            // can match `expected` only if that history is gone.
            EXPECT_EQ(Convolve(convolver, input, 64), expected) << c.name;
            // Reset waits for a step still running.
            convolver.Reset();
            EXPECT_EQ(Convolve(convolver, input, 64), expected) << c.name;
        }
        // Confirms that the "no thread" case really had no worker to lean on, so its steps had to
        // run on the calling thread.
        EXPECT_EQ(noThread.GetThreadCount(), 0);
    }

    // Copying through the base class drops the background part but must keep the impulse and its
    // partitions.
    TEST(ConvolverEngineTest, ABackgroundConvolverCopiesIntoAPlainOne)
    {
        const CSignal impulse = Noise(60000, 5u, 6.0);
        const CSignal input = Noise(80000, 6u);
        CBgFFTConvolver background;
        background.CreateTask();
        ASSERT_TRUE(background.Init(256, 4096, impulse.data(), 60000, 1));
        // The copy is taken after Init and before any audio, so both objects start with the same
        // impulse and an empty history. From here on they are driven separately.
        CPartitionedConvolver copy(background);
        EXPECT_EQ(copy.GetImpulseLength(), 60000);
        EXPECT_EQ(Convolve(copy, input, 256), Convolve(background, input, 256));
        // A task made again replaces the first.
        background.CreateTask();
        // Both histories are cleared, since each object has already taken 80000 samples. The
        // blocks of 100 that follow do not divide 256, so calls now end in the middle of the
        // convolver's own blocks.
        background.Reset();
        copy.Reset();
        EXPECT_EQ(Convolve(copy, input, 100), Convolve(background, input, 100));
    }

    // A channel's streams: a view on a buffer of its own.
    struct CChannel
    {
        // The buffer is filled with -7 before the samples go in, so that a write into a gap,
        // before the offset or past the end shows up. With 300 samples, a stride of 2 and an
        // offset of 1 it holds 602 floats: the samples sit at 1, 3, up to 599, and the rest stays
        // -7. The maximum keeps the size sensible for a stride of 0.
        CChannel(const CSignal& samples, int stride, int offset = 0)
            : buffer(samples.size() * static_cast<std::size_t>(std::max(stride, 1)) + static_cast<std::size_t>(offset) +
                         1,
                     -7.0f),
              stream(buffer.data(), static_cast<int>(samples.size()), offset, stride)
        {
            for (std::size_t i = 0; i < samples.size(); ++i)
                buffer[offset + i * static_cast<std::size_t>(stride)] = samples[i];
        }

        // Reads through the stream, not the buffer, so the result follows whatever offset and
        // count a test has set on the view last.
        CSignal Samples() const
        {
            CSignal samples(static_cast<std::size_t>(stream.GetSamplesCount()));
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = stream.GetData()[i * static_cast<std::size_t>(stream.GetStride())];
            return samples;
        }

        // Must stay declared before `stream`, whose constructor takes this buffer's address, and
        // must not be resized afterwards, or the view would point at freed memory.
        CSignal buffer;
        DSP::CAudioStream stream;
    };

    // `m_convolver` is left as the command's constructor sets it, which is the state of a channel
    // that has no impulse.
    TEST(ConvolverEngineTest, CommandWithoutConvolverCopiesTheInput)
    {
        const CSignal input = Noise(300, 1u);
        CChannel in(input, 1);
        CChannel out(CSignal(300, 0.0f), 1);
        CConvolverProcessCommand command;
        command.m_input = &in.stream;
        command.m_output = &out.stream;
        command.m_samplesCount = 300;
        command.Execute();
        // Exact equality, as the samples are copied and no arithmetic touches them.
        EXPECT_EQ(out.Samples(), input);

        // Silence is passed on as the flag.
        in.stream.SetSilent(true);
        command.Execute();
        EXPECT_TRUE(out.stream.IsSilent());

        // Without one of its streams it does nothing.
        CChannel untouched(CSignal(300, 2.0f), 1);
        // First the output is missing, then the input. Only the second call has an output that
        // could be spoilt; the first just has to return.
        command.m_output = nullptr;
        command.Execute();
        command.m_input = nullptr;
        command.m_output = &untouched.stream;
        command.Execute();
        EXPECT_EQ(untouched.Samples(), CSignal(300, 2.0f));
    }

    // The command must give the same floats as a direct call whatever the memory layout. The
    // reference runs on plain contiguous arrays with the same split into blocks of 500, which
    // makes an exact comparison possible.
    TEST(ConvolverEngineTest, CommandConvolvesEveryKindOfStream)
    {
        const CSignal impulse = Noise(3000, 9u, 5.0);
        const CSignal input = Noise(2000, 10u);
        struct Case
        {
            const char* name;
            int inputStride;
            int outputStride;
            bool inPlace;
        };
        // The strides differ between input and output, so that mixing up the two would be noticed.
        const Case cases[] = {{"contiguous", 1, 1, false},
                              {"in place", 1, 1, true},
                              {"interleaved input", 2, 1, false},
                              {"interleaved output", 1, 3, false},
                              {"both interleaved", 4, 2, false}};
        for (const Case& c : cases)
        {
            CPartitionedConvolver reference;
            CPartitionedConvolver convolver;
            ASSERT_TRUE(reference.Init(512, 4096, impulse.data(), 3000, 1));
            ASSERT_TRUE(convolver.Init(512, 4096, impulse.data(), 3000, 1));
            const CSignal expected = Convolve(reference, input, 500);

            // The offsets 1 and 2 are neither zero nor equal, which shows whether the command
            // honours each stream's own offset.
            CChannel in(input, c.inputStride, 1);
            CChannel out(CSignal(input.size(), 0.0f), c.outputStride, 2);
            // In place, input and output are one and the same stream object, so `out` stays unused
            // and moving the input's view moves the output's too.
            DSP::CAudioStream& output = c.inPlace ? in.stream : out.stream;
            CConvolverProcessCommand command;
            command.m_convolver = &convolver;
            command.m_input = &in.stream;
            command.m_output = &output;
            CSignal result;
            for (int first = 0; first < 2000; first += 500)
            {
                // Offsets count floats, not samples: with a stride of 4 the second block starts at
                // 1 + 500 * 4 = 2001.
                in.stream.m_offset = 1 + first * c.inputStride;
                in.stream.m_samplesCount = 500;
                DSP::CAudioStream& view = c.inPlace ? in.stream : out.stream;
                if (!c.inPlace)
                {
                    out.stream.m_offset = 2 + first * c.outputStride;
                    out.stream.m_samplesCount = 500;
                }
                command.m_samplesCount = 500;
                command.Execute();
                // The block is collected before the view moves on; in place, this is also where
                // the input has just been overwritten by the result.
                for (int i = 0; i < 500; ++i)
                    result.push_back(view.GetData()[i * view.GetStride()]);
            }
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(result[i], expected[i]) << c.name << " sample " << i;
            // Nothing outside the output's samples was written.
            if (!c.inPlace)
            {
                for (std::size_t i = 0; i < out.buffer.size(); ++i)
                {
                    // The test for i >= 2 comes first because i - 2 would wrap around for an
                    // unsigned index. The upper bound is needed for the spare float at the end:
                    // with a stride of 3 the buffer has 6003 floats, and index 6002 fits the
                    // stride pattern but lies past the last sample at 5999.
                    const bool written = i >= 2 && (i - 2) % static_cast<std::size_t>(c.outputStride) == 0 &&
                                         i < 2 + 2000 * static_cast<std::size_t>(c.outputStride);
                    if (!written)
                    {
                        ASSERT_EQ(out.buffer[i], -7.0f) << c.name << " float " << i;
                    }
                }
            }
        }
    }

    // A stride of 0 makes each read land on the same float, so a silent input needs no buffer. The
    // command must still run the convolver on it, or the tail of earlier sound would be cut off.
    TEST(ConvolverEngineTest, CommandPlaysTheTailOutFromAPlaceholderInput)
    {
        const CSignal impulse = Noise(5000, 11u, 3.0);
        const CSignal input = Noise(512, 12u);
        CPartitionedConvolver reference;
        CPartitionedConvolver convolver;
        ASSERT_TRUE(reference.Init(512, 4096, impulse.data(), 5000, 1));
        ASSERT_TRUE(convolver.Init(512, 4096, impulse.data(), 5000, 1));
        CSignal scratch(512);
        // Both convolvers take the same burst, so both hold the same tail. The output of the burst
        // itself is not of interest, hence the shared scratch buffer.
        reference.Process(input.data(), scratch.data(), 512);
        convolver.Process(input.data(), scratch.data(), 512);
        // What the convolver gives for silent input after the burst.
        const CSignal silence(4096, 0.0f);
        const CSignal expected = Convolve(reference, silence, 512);
        // Guards the test against proving nothing: a tail of pure zeros would match a command that
        // merely writes silence.
        ASSERT_NE(expected, silence);

        // One shared zero stands for every input sample.
        float zero = 0.0f;
        DSP::CAudioStream placeholder(&zero, 512, 0, 0);
        // Filled with 3 so that samples the command failed to write differ from the expected tail.
        CChannel out(CSignal(4096, 3.0f), 1);
        CConvolverProcessCommand command;
        command.m_convolver = &convolver;
        command.m_input = &placeholder;
        command.m_output = &out.stream;
        command.m_samplesCount = 512;
        // Eight blocks of 512. Only the output view moves; the placeholder serves each block as it
        // is.
        for (int first = 0; first < 4096; first += 512)
        {
            out.stream.m_offset = first;
            out.stream.m_samplesCount = 512;
            command.Execute();
        }
        // The view is widened again, since Samples reads only the range that the stream currently
        // describes.
        out.stream.m_offset = 0;
        out.stream.m_samplesCount = 4096;
        EXPECT_EQ(out.Samples(), expected);
        EXPECT_EQ(zero, 0.0f);
    }

    // An output with a stride of 0 has room for one float, so 64 results cannot be stored there
    // and the whole channel is left out.
    TEST(ConvolverEngineTest, CommandSkipsAPlaceholderOutput)
    {
        const CSignal impulse = Noise(100, 13u);
        CPartitionedConvolver convolver;
        CPartitionedConvolver twin;
        ASSERT_TRUE(convolver.Init(64, 512, impulse.data(), 100, 1));
        ASSERT_TRUE(twin.Init(64, 512, impulse.data(), 100, 1));
        const CSignal input = Noise(64, 14u);
        CChannel in(input, 1);
        float shared = 5.0f;
        DSP::CAudioStream placeholder(&shared, 64, 0, 0);
        CConvolverProcessCommand command;
        command.m_convolver = &convolver;
        command.m_input = &in.stream;
        command.m_output = &placeholder;
        command.m_samplesCount = 64;
        command.Execute();
        EXPECT_EQ(shared, 5.0f);
        // The channel was skipped: the convolver did not move on.
        const CSignal next = Noise(640, 15u);
        // The twin never saw `input`. Had the command fed it to the convolver, the 100-sample
        // impulse would ring into the first 99 samples of this output and the two would differ.
        EXPECT_EQ(Convolve(convolver, next, 64), Convolve(twin, next, 64));
    }

    // The tail block is the block size, raised to a power of two, times a factor that depends on
    // the impulse length. For 100 the result is 128 * 8 = 1024; for 3000 it would be 4096 * 8 =
    // 32768, which is capped at 16384.
    TEST(ConvolverEngineTest, TailBlockAndKindFollowTheImpulseLengthAndBlockSize)
    {
        struct Case
        {
            int length;
            int maxBlock;
            int tail;
            bool background;
        };
        // The kind does not simply switch at one length: with blocks of 100 it is background at
        // 1500 samples, plain at 3071 and background again at 4096. An empty impulse still gets a
        // valid layout.
        const Case cases[] = {
            // Short impulses: 2^4 blocks below 32 samples, 2^3 from 32 on; blocks of 0 and 1 count as 1 and 2.
            {1000, 0, 16, false},
            {1000, 1, 32, false},
            {100, 64, 512, true},
            {1500, 100, 1024, true},
            {3071, 100, 1024, false},
            {4096, 100, 1024, true},
            {5000, 512, 4096, true},
            {9000, 512, 4096, false},
            {31999, 4096, 16384, true},
            {2000, 3000, 16384, true},
            // From 32001 samples on: 2^7 below 32, 2^6 below 128, 2^5 from there, never beyond 16384.
            {32001, 16, 2048, true},
            {32001, 64, 4096, true},
            {40000, 512, 16384, false},
            {480000, 37, 4096, true},
            {480000, 128, 4096, true},
            {480000, 1024, 16384, true},
            {0, 512, 4096, true},
        };
        for (const Case& c : cases)
        {
            const DSP::Filters::CConvolverLayout layout = DSP::Filters::ChooseConvolverLayout(c.length, c.maxBlock);
            EXPECT_EQ(layout.tailBlockSize, c.tail) << c.length << " / " << c.maxBlock;
            EXPECT_EQ(layout.background, c.background) << c.length << " / " << c.maxBlock;
        }
    }
} // namespace ConvolverEngineTest
