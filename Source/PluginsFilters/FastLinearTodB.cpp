#include "PluginsFilters/FastLinearTodB.h"

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TLookupTable.h"

#include <cmath>

namespace PluginsFilters
{
    namespace FastLinearTodBDetail
    {
        using CTable = Pellam::Core::TLookupTable<double, Pellam::Core::TLinearInterpolator<double, double>>;

        constexpr int kTableCount = 2048;

        CTable MakeTable(double min, double max)
        {
            CTable table;
            table.SetCount(kTableCount);
            table.SetMin(min);
            table.SetMax(max);
            table.Fill([](double x) { return Pellam::Math::FunctionsLibrary::TodB(x); });
            return table;
        }

        double Convert(const CTable& table, double gain)
        {
            // The table would read NaN as its maximum.
            if (std::isnan(gain))
                gain = table.GetMin();
            return table.GetValue(gain);
        }
    } // namespace FastLinearTodBDetail

    double FastLinearTodBBelowUnity(double gain)
    {
        static const FastLinearTodBDetail::CTable table = FastLinearTodBDetail::MakeTable(
            Pellam::Math::FunctionsLibrary::FromdB(-60.0), Pellam::Math::FunctionsLibrary::FromdB(0.0));
        return FastLinearTodBDetail::Convert(table, gain);
    }

    double FastLinearTodBAboveUnity(double gain)
    {
        static const FastLinearTodBDetail::CTable table = FastLinearTodBDetail::MakeTable(
            Pellam::Math::FunctionsLibrary::FromdB(0.0), Pellam::Math::FunctionsLibrary::FromdB(10.0));
        return FastLinearTodBDetail::Convert(table, gain);
    }
} // namespace PluginsFilters
