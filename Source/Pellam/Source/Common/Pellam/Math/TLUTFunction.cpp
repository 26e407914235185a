#include "Pellam/Math/TLUTFunction.h"

#include "Pellam/Math/TCircularLUTFunction.h"
#include "Pellam/Math/TDeprecatedCircularLUTFunction.h"

// The eleven lookup-table function classes, in their order of registration.
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TNearestLookupTable<float>>,
                             ::Pellam::Math::IFunction, "NearestFloat32LutTable",
                             "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TLinearLookupTable<float>>,
                             ::Pellam::Math::IFunction, "LinearFloat32LutTable",
                             "{1AB22102-22F5-45b9-BDAF-54B85C61968F}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<float>>,
                             ::Pellam::Math::IFunction, "ConstrainedSplineFloat32LutTable",
                             "{CBE364D9-829B-4dd4-91B0-69DE39D28923}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TNearestLookupTable<float>>,
                             ::Pellam::Math::IFunction, "NearestFloat32CircularLutTable",
                             "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TLinearLookupTable<float>>,
                             ::Pellam::Math::IFunction, "LinearFloat32CircularLutTable",
                             "{1591F27D-516A-4D26-806D-BCAF5444EE31}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<float>>,
                             ::Pellam::Math::IFunction, "ConstrainedSplineFloat32CircularLutTable",
                             "{AAC13163-0B6E-4a60-A1BE-257878A0B336}");
PELLAM_DEFINE_FUNCTION_CLASS(
    ::Pellam::Math::TDeprecatedCircularLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<float>>,
    ::Pellam::Math::IFunction, "DeprecatedConstrainedSplineFloat32CircularLutTable",
    "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TNearestLookupTable<double>>,
                             ::Pellam::Math::IFunction, "NearestFloat64LutTable",
                             "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TLinearLookupTable<double>>,
                             ::Pellam::Math::IFunction, "LinearFloat64LutTable",
                             "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<double>>,
                             ::Pellam::Math::IFunction, "ConstrainedSplineFloat64LutTable",
                             "{629B2D7F-DC01-4b8f-807A-404F3C396155}");
PELLAM_DEFINE_FUNCTION_CLASS(
    ::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<double>>,
    ::Pellam::Math::IFunction, "ConstrainedSplineFloat64CircularLutTable", "{F659F5AF-E3E2-455d-82B7-F07A47473B31}");
