// A temporary folder for one test: named after the test and the process, so parallel runs
// (even of two build folders at once) never share one.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

inline std::filesystem::path uniqueTestDir(const std::string& prefix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string id = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(id.begin(), id.end(), '/', '_');  // parameterized names hold slashes
    return std::filesystem::temp_directory_path() /
           ("frothly-" + prefix + "-" + std::to_string(::getpid()) + "-" + id);
}
