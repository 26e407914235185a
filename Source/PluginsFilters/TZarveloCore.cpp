#include "PluginsFilters/TZarveloCore.h"

#include "PluginsFilters/CDualMixerChannel.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/CStereoMixerChannel.h"

namespace PluginsFilters
{
    namespace ZarveloCoreDetail
    {
        const Pellam::Math::IFunction& One()
        {
            static const Pellam::Math::CConstantFunction* const one = new Pellam::Math::CConstantFunction(1.0);
            return *one;
        }

        const Pellam::Math::IFunction& Zero()
        {
            static const Pellam::Math::CConstantFunction* const zero = new Pellam::Math::CConstantFunction(0.0);
            return *zero;
        }
    } // namespace ZarveloCoreDetail

    template class TZarveloCore<CMixerChannel>;
    template class TZarveloCore<CDualMixerChannel>;
    template class TZarveloCore<CStereoMixerChannel>;
} // namespace PluginsFilters
