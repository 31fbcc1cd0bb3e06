#include <gtest/gtest.h>

#include "platform_desktop/Application.h"
#include "platform_core/PictureFormats.h"
#include "platform_desktop/DesktopServices.h"

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    plat::RegisterProgramFormats();  // as the program does at start
    plat::Application app(argc, argv);  // escaping errors reach the standard box, as in the program
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
