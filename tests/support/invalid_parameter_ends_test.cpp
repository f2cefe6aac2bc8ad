// Each descriptor call the program makes, given a descriptor the C runtime
// does not know, ends the test program as Visual Studio's runtime ends a
// process: with its fast-fail status and a line naming the call. Under
// MinGW-w64, whose runtime returns EBADF instead, it is
// invalid_parameter_ends.cpp that does so; were the linker to leave a call
// unwrapped (another runtime, another way of linking it), the call would
// return and its case here fail.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include <io.h>
#include <sys/stat.h>

namespace {

// Open in no test program: far above the descriptors one opens.
constexpr int unknown = 4000;

// What Visual Studio's default invalid-parameter handler ends the process with.
constexpr int fast_fail = static_cast<int>(0xC0000409U);

struct Call {
    const char* name;
    void (*make)();
};

void PrintTo(const Call& c, std::ostream* os)
{
    *os << c.name;
}

class UnknownDescriptor : public ::testing::TestWithParam<Call> {};

TEST_P(UnknownDescriptor, EndsTheProcess)
{
    EXPECT_EXIT(GetParam().make(), ::testing::ExitedWithCode(fast_fail),
                std::string(GetParam().name) + ".*invalid parameter");
}

INSTANTIATE_TEST_SUITE_P(Calls, UnknownDescriptor,
                         ::testing::Values(Call{"_get_osfhandle", [] { static_cast<void>(::_get_osfhandle(unknown)); }},
                                           Call{"_fstat64",
                                                [] {
                                                    struct _stat64 status {};
                                                    static_cast<void>(::_fstat64(unknown, &status));
                                                }},
                                           Call{"_lseeki64",
                                                [] { static_cast<void>(::_lseeki64(unknown, 0, SEEK_CUR)); }},
                                           Call{"_close", [] { static_cast<void>(::_close(unknown)); }}),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
