#pragma once

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel
{
    // How a control, a MIDI controller or a link bends the normalised range 0..1. Stored and passed as a plain
    // int; k and 12 - k are mirror images (direct and inverse swap).
    enum EResponseCurve : int
    {
        eResponseCurveLog3 = 0,
        eResponseCurveLog2 = 1,
        eResponseCurveLog1 = 2,
        eResponseCurveLog0 = 3,
        eResponseCurveSquareRoot = 4,
        eResponseCurveLog = 5,
        eResponseCurveLinear = 6,
        eResponseCurveExp = 7,
        eResponseCurveSquare = 8,
        eResponseCurveExp0 = 9,
        eResponseCurveExp1 = 10,
        eResponseCurveExp2 = 11,
        eResponseCurveExp3 = 12,

        eResponseCurveCount = 13,
        eResponseCurveDefault = eResponseCurveLinear
    };

    // The shared pair of a curve: direct maps a position to a normalised value, inverse the other way. Any
    // index outside 0..12 gives the identity twice. Borrowed: clone them to keep a copy of one's own.
    void GetResponseFunctions(int curve, const Math::IFunction*& direct, const Math::IFunction*& inverse);

    // The name shown in controller settings ("Linear"), or null outside 0..12.
    const char* GetResponseCurveName(int curve);

    // The curve of a skin's "response_curve" word ("log2", "square_root"...); null and every other word give the
    // default, Linear.
    int GetResponseCurveFromSkinWord(const char* word);
} // namespace Pellam::DataModel
