#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv) {
    plat::Application app(argc, argv);  // escaping errors reach the standard box, as in the program
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
