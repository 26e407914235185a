#include "Pellam/AppEngineAngelScript/ASProxyTypes.h"

#include <gtest/gtest.h>

namespace ASProxyTypesTest
{
    TEST(ASProxyTypes, NamesOutsideTheTableAreObject)
    {
        EXPECT_STREQ(Pellam::AppEngineAngelScript::GetProxyTypeName(0), "Object");
        EXPECT_STREQ(Pellam::AppEngineAngelScript::GetProxyTypeName(16), "Object");
    }
} // namespace ASProxyTypesTest
