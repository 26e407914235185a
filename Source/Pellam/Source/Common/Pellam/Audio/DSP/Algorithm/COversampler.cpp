/*
 * Supplies the coefficients, memory and sizes that the sample processing in the header's templates
 * runs on. A filter copies its two coefficient paths from constant tables, while each channel's
 * state holds the memories of the matching sections. COversampler::Setup passes the channel count
 * down to its stages, and each stage passes it to its interpolating and decimating filters. Sizes
 * are settled here beforehand because the processing allocates nothing and indexes the states by
 * channel without a check.
 */
#include "Pellam/Audio/DSP/Algorithm/COversampler.h"

namespace Pellam::Audio::DSP::Algorithm
{
    namespace OversamplerTables
    {
        // Per order 1 to 6, path A then path B. The first set rolls off more slowly and attenuates more, the
        // second starts closer to a quarter of the rate; order 1 is the same in both.
        struct CHalfBandCoefficients
        {
            // A row for order n fills the first n entries of each path; the rest are 0 and are not
            // copied.
            double a[CHalfBandFilter::kMaxOrder];
            double b[CHalfBandFilter::kMaxOrder];
        };

        // Within a row the values rise alternately across the paths, as in order 2: a 0.080, b
        // 0.284, a 0.545, b 0.834. The two paths belong together and cannot be exchanged or
        // reordered singly. Values between 0 and 1 keep the all-pass recursions stable.
        constexpr CHalfBandCoefficients kSlow[CHalfBandFilter::kMaxOrder] = {
            {{0.23647102099689224}, {0.7145421497126001}},
            {{0.07986642623635751, 0.5453536510711322}, {0.28382934487410993, 0.8344118914807379}},
            {{0.06029739095712437, 0.4125907203610563, 0.7727156537429234},
             {0.21597144456092948, 0.6043586264658363, 0.9238861386532906}},
            {{0.03583278843106211, 0.2720401433964576, 0.5720571972357003, 0.827124761997324},
             {0.1340901419430669, 0.4243248712718685, 0.7062921421386394, 0.9415030941737551}},
            {{0.02366831419883467, 0.18989476227180174, 0.43157318062118555, 0.6632020224193995, 0.860015542499582},
             {0.09056555904993387, 0.3078575723749043, 0.5516782402507934, 0.7652146863779808, 0.9524772837866754}},
            {{0.01677466677723562, 0.13902148819717805, 0.3325011117394731, 0.53766105314488, 0.7214184024215805,
              0.8821858402078155},
             {0.06501319274445962, 0.23094129990840923, 0.4364942348420355, 0.6329609551399348, 0.8037808679411123,
              0.9599687404800694}}};

        constexpr CHalfBandCoefficients kSteep[CHalfBandFilter::kMaxOrder] = {
            {{0.23647102099689224}, {0.7145421497126001}},
            {{0.12073211751675449, 0.6632020224193995}, {0.3903621872345006, 0.890786832653497}},
            {{0.1271414136264853, 0.6528245886369117, 0.9176942834328115},
             {0.40056789819445626, 0.8204163891923343, 0.9763114515836773}},
            {{0.07711507983241622, 0.4820706250610472, 0.7968204713315797, 0.9412514277740471},
             {0.2659685265210946, 0.6651041532634957, 0.8841015085506159, 0.9820054141886075}},
            {{0.051457617441190984, 0.35978656070567017, 0.6725475931034693, 0.8590884928249939, 0.9540209867860787},
             {0.18621906251989334, 0.529951372847964, 0.7810257527489514, 0.9141815687605308, 0.985475023014907}},
            {{0.036681502163648017, 0.2746317593794541, 0.5610989697879195, 0.769741833862266, 0.8922608180038789,
              0.962094548378084},
             {0.13654762463195771, 0.42313861743656667, 0.6775400499741616, 0.839889624849638, 0.9315419599631839,
              0.9878163707328971}}};
    } // namespace OversamplerTables

    void CHalfBandFilterState::SetOrder(int order)
    {
        // A negative order would turn into a huge unsigned size, so it counts as 0.
        const std::size_t count = static_cast<std::size_t>(std::max(order, 0));
        m_A.resize(count);
        m_B.resize(count);
    }

    void CHalfBandFilterState::Clear()
    {
        // Overwrites the sections in place, so the order stays and nothing is allocated.
        std::fill(m_A.begin(), m_A.end(), CSection{});
        std::fill(m_B.begin(), m_B.end(), CSection{});
        // Path B's delayed output is memory too; left alone, it would sound in the first sample
        // after a reset.
        m_lastB = 0.0;
    }

    CHalfBandFilter::CHalfBandFilter(int channelsCount, int order)
        : m_A(static_cast<std::size_t>(std::max(order, 0)), 0.0), m_B(m_A.size(), 0.0)
    {
        // Room for the largest order up front lets SetDesign change the order later without
        // allocating.
        m_A.reserve(kMaxOrder);
        m_B.reserve(kMaxOrder);
        m_states.resize(static_cast<std::size_t>(std::max(channelsCount, 0)));
        for (CHalfBandFilterState& state : m_states)
            state.SetOrder(order);
    }

    CHalfBandFilter::CHalfBandFilter(const CHalfBandFilter& source)
        : m_gain(source.m_gain), m_design(source.m_design), m_states(source.m_states)
    {
        // Copying a vector does not carry its spare capacity over. The paths are therefore missing
        // from the initializer list and are reserved first, then assigned into that room. Growing
        // the stage vector of COversampler comes through here as well, since the class has no move
        // constructor.
        m_A.reserve(kMaxOrder);
        m_B.reserve(kMaxOrder);
        m_A = source.m_A;
        m_B = source.m_B;
    }

    CHalfBandFilter& CHalfBandFilter::operator=(const CHalfBandFilter& source)
    {
        m_A.reserve(kMaxOrder);
        m_B.reserve(kMaxOrder);
        m_A = source.m_A;
        m_B = source.m_B;
        m_gain = source.m_gain;
        m_design = source.m_design;
        m_states = source.m_states;
        return *this;
    }

    void CHalfBandFilter::SetDesign(int order, bool design)
    {
        // Order 0 becomes 4 with design false but stays 0 with design true; 7 becomes 4 with
        // either.
        if (design ? (order < 0 || order > kMaxOrder) : (order < 1 || order > kMaxOrder))
            order = 4;
        m_design = design;
        const std::size_t count = static_cast<std::size_t>(order);
        m_A.resize(count);
        m_B.resize(count);
        // Order 0 has no table row, and order - 1 would index before the first one.
        if (order == 0)
            return;
        const OversamplerTables::CHalfBandCoefficients& table =
            (design ? OversamplerTables::kSteep : OversamplerTables::kSlow)[order - 1];
        // Only coefficients change here. Process runs the smaller of the coefficient and state
        // section counts, so after going from 2 to 4 sections the states need SetOrder(4) as well,
        // or only the first two sections run.
        std::copy(table.a, table.a + order, m_A.begin());
        std::copy(table.b, table.b + order, m_B.begin());
    }

    void CHalfBandFilter::SetOrder(int order)
    {
        SetDesign(order, m_design);
    }

    void CHalfBandFilter::SetChannelsCount(int count)
    {
        const std::size_t previous = m_states.size();
        m_states.resize(static_cast<std::size_t>(std::max(count, 0)));
        // Channels that were there before keep their memories and their section count; only the
        // added ones are sized.
        for (std::size_t c = previous; c < m_states.size(); ++c)
            m_states[c].SetOrder(GetOrder());
    }

    COversamplingStage::COversamplingStage()
        : m_up(1, CHalfBandFilter::kMaxOrder), m_down(1, CHalfBandFilter::kMaxOrder)
    {
        // Each path passes a steady signal unchanged, so the sum of both doubles it. After zeros
        // are inserted the average of a steady 1 is 0.5, and 0.5 * 2 * 1 restores 1. The decimator
        // sees no inserted zeros and needs 0.5. Setup leaves both gains as they are.
        m_up.m_gain = 1.0;
        m_down.m_gain = 0.5;
    }

    void COversamplingStage::Setup(int order, int channelsCount)
    {
        channelsCount = std::max(channelsCount, 0);
        for (CHalfBandFilter* filter : {&m_up, &m_down})
        {
            // Surviving channels keep their memories through the resizing, so Setup does not
            // silence the filters; Reset does.
            filter->m_states.resize(static_cast<std::size_t>(channelsCount));
            filter->m_states.shrink_to_fit();
            filter->SetOrder(order);
            for (CHalfBandFilterState& state : filter->m_states)
                state.SetOrder(order);
        }
        // ProcessFrame takes its loop bound from this count, so it must match the number of states
        // in both filters.
        m_channelsCount = channelsCount;
    }

    void COversamplingStage::Reset()
    {
        for (CHalfBandFilterState& state : m_up.m_states)
            state.Clear();
        for (CHalfBandFilterState& state : m_down.m_states)
            state.Clear();
    }

    COversampler::COversampler(int channelsCount, int stagesCount)
    {
        Setup(channelsCount, stagesCount);
    }

    void COversampler::Setup(int channelsCount, int stagesCount)
    {
        // The stages must exist before the loop below can set them up.
        SetStagesCount(stagesCount);
        for (COversamplingStage& stage : m_stages)
            stage.Setup(CHalfBandFilter::kMaxOrder, channelsCount);
        // SetStagesCount only adds frames, so surplus ones are dropped here. Old values in a kept
        // frame do no harm, as ProcessFrame overwrites an inserted sample before using it.
        m_frames.resize(m_stages.size());
        for (std::vector<double>& frame : m_frames)
            frame.resize(static_cast<std::size_t>(std::max(channelsCount, 0)), 0.0);
    }

    void COversampler::SetStagesCount(int count)
    {
        const std::size_t size = static_cast<std::size_t>(std::max(count, 0));
        // Shrinking removes the highest indices, which are the stages next to the host rate. Each
        // stage doubles the rate: with 3 stages at 48 kHz the kernel runs at 384 kHz, 8 times per
        // host sample. Growing may move the stages, so a reference from GetStage should not be
        // held across this call.
        m_stages.resize(size);
        // A new stage runs one channel until it is set up.
        if (m_frames.size() < size)
            m_frames.resize(size, std::vector<double>(1, 0.0));
    }

    void COversampler::ResetStages()
    {
        // Clears the signal memories alone; coefficients, orders and channel counts stay, so
        // processing can go on without another Setup.
        for (COversamplingStage& stage : m_stages)
            stage.Reset();
    }
} // namespace Pellam::Audio::DSP::Algorithm
