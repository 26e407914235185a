#pragma once

// The interface of a class that only RegisteredSquare.cpp knows. Tests reach it through the registry by these
// identifiers alone, without naming any symbol of that unit.
namespace RuntimeTest
{
    inline constexpr const char* kSquareClassID = "{6A0D9C14-3B7E-4f21-9C8D-2E5B7A10F4C3}";
    inline constexpr const char* kShapeInterfaceID = "{B41E7F02-95AC-4d3b-8E61-0C9F2A7D5B18}";
    // Made by a heap factory that the unit registers at load and takes out and deletes at exit.
    inline constexpr const char* kTriangleClassID = "{C7E3A915-0B2D-4f68-A4C1-93D5E7F1B026}";

    class IRegisteredShape
    {
    public:
        virtual int GetCorners() const = 0;
        virtual ~IRegisteredShape() = default;
    };
} // namespace RuntimeTest
