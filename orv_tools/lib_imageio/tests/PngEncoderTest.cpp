#include <gtest/gtest.h>
TEST(Dummy, builds) {}
