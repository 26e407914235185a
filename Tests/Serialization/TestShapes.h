#pragma once

// Polymorphic test members: two classes of one interface, registered with the object factories by class GUID.

#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/ITypeSerializable.h"

namespace SerializationTest
{
    inline constexpr const char* kShapeInterfaceID = "{5B0C2A61-7E3D-4C19-9A84-D21F6E0B7C35}";
    inline constexpr const char* kCircleClassID = "{0E6F3B27-91C4-4D8A-B3E5-7A2C19D04F68}";
    inline constexpr const char* kSquareClassID = "{A3D81C4E-2F60-4B97-8C1D-5E9047B3A2F1}";
    // Named by no factory.
    inline constexpr const char* kUnknownClassID = "{FFFFFFFF-0000-4000-8000-000000000001}";

    class ITestShape : public virtual Pellam::Serialization::ITypeSerializable
    {
    public:
        virtual double GetSize() const = 0;
        virtual ITestShape* Clone() const = 0;

        // Shapes alive now, to see that a reader deletes what it made and nothing else.
        static int s_Live;
    };

    // One double attribute: read by the incremental rule (a complete stream without it resets it and fails).
    class CSizedShape : public virtual ITestShape
    {
    public:
        CSizedShape(const char* attribute, double size);
        ~CSizedShape() override;

        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;
        double GetSize() const override { return m_Size; }

        const char* m_Attribute;
        double m_Size;
    };

    class CCircle : public CSizedShape
    {
    public:
        explicit CCircle(double radius = 1.0) : CSizedShape("radius", radius) {}
        const char* GetTypeName() const override;
        ITestShape* Clone() const override { return new CCircle(m_Size); }
    };

    class CSquare : public CSizedShape
    {
    public:
        explicit CSquare(double side = 1.0) : CSizedShape("side", side) {}
        const char* GetTypeName() const override;
        ITestShape* Clone() const override { return new CSquare(m_Size); }
    };
} // namespace SerializationTest

PELLAM_DECLARE_TYPE_INFO(SerializationTest::ITestShape);
PELLAM_DECLARE_TYPE_INFO(SerializationTest::CCircle);
PELLAM_DECLARE_TYPE_INFO(SerializationTest::CSquare);
