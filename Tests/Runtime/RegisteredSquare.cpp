// Nothing in the test program refers to this unit: its factories are only reachable through the registry,
// which shows that linking an area's objects whole is enough for its static registrations to take effect.

#include "RegisteredShape.h"

#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/IObjectFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <cstring>

namespace RuntimeTest
{
    namespace
    {
        class CRegisteredSquare : public virtual IRegisteredShape
        {
        public:
            int GetCorners() const override { return 4; }
        };

        class CRegisteredTriangle : public virtual IRegisteredShape
        {
        public:
            int GetCorners() const override { return 3; }
        };

        class CTriangleFactory : public virtual Pellam::Runtime::IObjectFactory
        {
        public:
            void* CreateObject(const char* classID, const char* interfaceID) override
            {
                if (std::strcmp(classID, kTriangleClassID) != 0 || std::strcmp(interfaceID, kShapeInterfaceID) != 0)
                    return nullptr;
                IRegisteredShape* shape = new CRegisteredTriangle;
                return shape;
            }
        };

        // The lifetime of a heap factory: registered while the program loads; at exit looked up, unregistered,
        // then deleted. The registry is first used inside this object's construction, so it outlives it.
        class CTriangleRegistration
        {
        public:
            CTriangleRegistration()
            {
                auto* factory = new CTriangleFactory;
                if (!Pellam::Runtime::RegisterObjectFactory(kTriangleClassID, kShapeInterfaceID, factory))
                    delete factory;
            }

            ~CTriangleRegistration()
            {
                Pellam::Runtime::IObjectFactory* factory =
                    Pellam::Runtime::GetObjectFactory(kTriangleClassID, kShapeInterfaceID);
                Pellam::Runtime::UnregisterObjectFactory(kTriangleClassID, kShapeInterfaceID);
                delete factory;
            }
        };

        const CTriangleRegistration s_TriangleRegistration;
    } // namespace
} // namespace RuntimeTest

PELLAM_DECLARE_TYPE_INFO(RuntimeTest::CRegisteredSquare);
PELLAM_DECLARE_TYPE_INFO(RuntimeTest::IRegisteredShape);
PELLAM_DEFINE_TYPE_INFO(RuntimeTest::CRegisteredSquare, "RuntimeTest::CRegisteredSquare", RuntimeTest::kSquareClassID);
PELLAM_DEFINE_TYPE_INFO(RuntimeTest::IRegisteredShape, "RuntimeTest::IRegisteredShape", RuntimeTest::kShapeInterfaceID);

template class Pellam::Runtime::TStaticFactory<RuntimeTest::CRegisteredSquare, RuntimeTest::IRegisteredShape>;
