#pragma once
// What the driver's tests that start the program share: a scratch folder of their own per case,
// which is also the program's home (its data folder, and the Pictures folder its shares save
// into), and the whole of a file the program left behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole of a file the program left behind (a trace, its standard error), or "" when none.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ScratchFolder : public ::testing::Test {
protected:
    explicit ScratchFolder(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '-';  // a parameterised case's name
        dir = std::filesystem::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The environment, for a shell command, that makes the folder the program's home.
    std::string homeEnv() const {
        const std::string d = "'" + dir.string() + "'";
        return "XDG_DATA_HOME=" + d + " HOME=" + d + " XDG_CONFIG_HOME=" + d + " ";
    }

    std::filesystem::path dir;

private:
    std::string prefix_;
};
