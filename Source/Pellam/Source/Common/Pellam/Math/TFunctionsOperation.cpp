#include "Pellam/Math/TFunctionsOperation.h"

// Registered in this order.
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Sum>,
                             ::Pellam::Math::IFunction, "CFunctionsSum", "{B8280134-87FF-44ae-809E-1B645160B214}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Difference>,
                             ::Pellam::Math::IFunction, "CFunctionsDiff", "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Product>,
                             ::Pellam::Math::IFunction, "CFunctionsProduct", "{3D5E106B-C306-476c-8817-24E755168A5C}");
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Division>,
                             ::Pellam::Math::IFunction, "CFunctionsRatio", "{41B8F3B2-540C-4c85-B874-FFA435C71129}");
