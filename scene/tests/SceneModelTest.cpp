#include <gtest/gtest.h>
TEST(SceneModelTest, Builds) {}
