/*
 * Instantiates the output object factories and their collections for texts, curves, surfaces and
 * custom properties. The header declares the four single-object factories extern, so their member
 * code comes from here, and both lists must change together.
 */
#include "Pellam/Audio/Plugin/TMTCaptureObjectFactory.h"

namespace Pellam::Audio::Plugin
{
    template class TMTCaptureObjectFactory<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
    template class TMTCaptureObjectFactory<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
    template class TMTCaptureObjectFactory<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
    template class TMTCaptureObjectFactory<DataModel::Objects::IConstCustomPropertyInfo,
                                           DataModel::Objects::CCustomPropertyInfo>;

    // The header has no extern declaration for the collections, so units using them may also
    // instantiate them implicitly; naming them here compiles their members even where nothing
    // calls them.
    template class TConstMTCaptureObjectFactories<DataModel::Objects::IConstStringInfo,
                                                  DataModel::Objects::CStringInfo>;
    template class TConstMTCaptureObjectFactories<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
    template class TConstMTCaptureObjectFactories<DataModel::Objects::IConstSurfaceInfo,
                                                  DataModel::Objects::CSurfaceInfo>;
    template class TConstMTCaptureObjectFactories<DataModel::Objects::IConstCustomPropertyInfo,
                                                  DataModel::Objects::CCustomPropertyInfo>;
} // namespace Pellam::Audio::Plugin
