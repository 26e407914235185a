/*
 * Instantiates the input object serializer and deserializer for curves, surfaces and custom
 * property values. The header declares the same six as extern templates, so including units rely
 * on these definitions: dropping one here while its declaration remains can leave unresolved
 * symbols at link time.
 */
#include "Pellam/Audio/Plugin/TInputObjectsSerializer.h"

namespace Pellam::Audio::Plugin
{
    template class TInputObjectsSerializer<const Math::IFunction&, CMTRefCountCurveFactories>;
    template class TInputObjectsDeSerializer<const Math::IFunction&, CMTRefCountCurveFactories>;
    template class TInputObjectsSerializer<const Math::IBinaryFunction&, CMTRefCountSurfaceFactories>;
    template class TInputObjectsDeSerializer<const Math::IBinaryFunction&, CMTRefCountSurfaceFactories>;
    template class TInputObjectsSerializer<const DataModel::Objects::IDynamicPropertyValue&,
                                           CMTRefCountCustomPropertyFactories>;
    template class TInputObjectsDeSerializer<const DataModel::Objects::IDynamicPropertyValue&,
                                             CMTRefCountCustomPropertyFactories>;
} // namespace Pellam::Audio::Plugin
