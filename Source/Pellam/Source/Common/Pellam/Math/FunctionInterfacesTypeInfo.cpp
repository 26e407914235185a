#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"

// Literal identifiers: function classes registered from other units' static initialisers read them whatever
// order the units are initialised in.
PELLAM_DEFINE_TYPE_INFO(::Pellam::Math::IConstant, "IConstant", "{EAD44198-7EE3-4880-BC12-476597EF40AA}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Math::IFunction, "IFunction", "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Math::IBinaryFunction, "IBinaryFunction", "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}");
