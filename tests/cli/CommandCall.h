#pragma once
// A trvl subcommand called as the front end calls it, with what it wrote to standard
// output and standard error.

#include "cli/Commands.h"

#include <gtest/gtest.h>

#include <string>

namespace trovella::cli {

struct Output {
    int status;
    std::string out, err;
};

inline Output Call(int (*command)(const Args&), const Args& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = command(args);
    std::string out = testing::internal::GetCapturedStdout();
    return {status, out, testing::internal::GetCapturedStderr()};
}

} // namespace trovella::cli
