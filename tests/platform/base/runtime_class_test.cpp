/*
 * Checks the runtime class registry with a small chain, CDog from CAnimal from CObject: lookup by
 * name, creation, and the tests of kinship.
 */
#include "platform/base/runtime_class.h"

#include <gtest/gtest.h>

#include <memory>

namespace runtime_class_test {

class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    // The macro pair for creation is what lets CreateObject work; CAnimal has the dynamic pair
    // alone.
    DECLARE_DYNCREATE(CDog)
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

}  // namespace runtime_class_test

using namespace runtime_class_test;

TEST(RuntimeClass, RegistryFindsClassesByExactNameAndCreatesThem) {
    // The registered name has no namespace in it, and case counts.
    EXPECT_EQ(CRuntimeClass::FromName("CDog"), RUNTIME_CLASS(CDog));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("cdog"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

    // The caller owns the new object.
    std::unique_ptr<CObject> dog(CRuntimeClass::FromName("CDog")->CreateObject());
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->GetRuntimeClass(), RUNTIME_CLASS(CDog));
    EXPECT_TRUE(dog->IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(dog->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(dog->IsSerializable());

    // Dynamic only: known, not creatable.
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);
    // Kinship runs from derived to base, not back.
    EXPECT_FALSE(RUNTIME_CLASS(CAnimal)->IsDerivedFrom(RUNTIME_CLASS(CDog)));
}
