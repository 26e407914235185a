#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::Runtime
{
    class CDynamicObject;
}

namespace Pellam::DataModel
{
    class CExposureContext;

    // Publish a capture object as a dynamic object that answers, by the identifiers of the interfaces' type
    // records, with the object's capture interfaces, its value-changed event, its capture state, its description
    // and a serializer of its value. The writable forms add the writable interfaces and a deserializer of the
    // value (and, for custom properties, a file loader). owned: the dynamic object deletes the capture object
    // with itself. extraInterfaces: how many more interfaces the caller will add. The caller owns the result;
    // a null object gives null.
    Runtime::CDynamicObject* ExposeConstCaptureObject(const CExposureContext& context, IConstCaptureParam* object,
                                                      bool owned, int extraInterfaces);
    Runtime::CDynamicObject* ExposeConstCaptureObject(const CExposureContext& context, IConstCaptureString* object,
                                                      bool owned, int extraInterfaces);
    Runtime::CDynamicObject* ExposeConstCaptureObject(const CExposureContext& context, IConstCaptureCurve* object,
                                                      bool owned, int extraInterfaces);
    Runtime::CDynamicObject* ExposeConstCaptureObject(const CExposureContext& context, IConstCaptureSurface* object,
                                                      bool owned, int extraInterfaces);
    Runtime::CDynamicObject* ExposeConstCaptureObject(const CExposureContext& context,
                                                      IConstCaptureCustomProperty* object, bool owned,
                                                      int extraInterfaces);

    Runtime::CDynamicObject* ExposeCaptureObject(const CExposureContext& context, ICaptureParam* object, bool owned,
                                                 int extraInterfaces);
    Runtime::CDynamicObject* ExposeCaptureObject(const CExposureContext& context, ICaptureString* object, bool owned,
                                                 int extraInterfaces);
    Runtime::CDynamicObject* ExposeCaptureObject(const CExposureContext& context, ICaptureCurve* object, bool owned,
                                                 int extraInterfaces);
    Runtime::CDynamicObject* ExposeCaptureObject(const CExposureContext& context, ICaptureSurface* object, bool owned,
                                                 int extraInterfaces);
    // With a value-context source in the context, the file loader and the deserializer each get a context of
    // their own, in that order.
    Runtime::CDynamicObject* ExposeCaptureObject(const CExposureContext& context, ICaptureCustomProperty* object,
                                                 bool owned, int extraInterfaces);
} // namespace Pellam::DataModel
