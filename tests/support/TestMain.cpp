// Entry point of every test program: the host protocol of a real program
// (instance, GDI+ and OLE) around the tests.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A crash ends the program at once with a line saying where. Without this,
// Wine starts its debugger and the run waits until the test times out.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info)
{
    fprintf(stderr, "\nunhandled exception 0x%08lx at %p\n",
            (unsigned long)info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv)
{
    SetUnhandledExceptionFilter(ReportCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    Vesk::Manager::SetInstance(GetModuleHandleW(nullptr));
    Vesk::Manager::InitGdiplus();
    int result = RUN_ALL_TESTS();
    Vesk::Manager::UnInitGdiplus();
    return result;
}
