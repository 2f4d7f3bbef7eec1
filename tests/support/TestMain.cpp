// Entry point of every test program: the host protocol of a real program
// (instance, GDI+ and OLE) around the tests.
#include "TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Vesk::Manager::SetInstance(GetModuleHandleW(nullptr));
    Vesk::Manager::InitGdiplus();
    int result = RUN_ALL_TESTS();
    Vesk::Manager::UnInitGdiplus();
    return result;
}
