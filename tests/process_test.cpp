// Starting helper programs: their environment, their open files, and no zombies left behind.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <thread>

using namespace velnor;
namespace fs = std::filesystem;

namespace {

// Waits (up to a generous limit) until done() holds.
template <class Done> bool Eventually(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

} // namespace

TEST(ChildProcesses, ChildGetsTheEnvironmentAndIsCollectedWhenItEnds) {
    const fs::path out = fs::temp_directory_path() / ("velnor-env-" + std::to_string(getpid()));
    setenv("VELNOR_TEST_KEPT", "kept", 1);
    setenv("VELNOR_TEST_REPLACED", "old", 1);
    ChildProcesses children;
    pid_t pid = children.Start(
        "/bin/sh", {"-c", "echo \"$VELNOR_TEST_KEPT $VELNOR_TEST_REPLACED\" > " + out.string()},
        {"VELNOR_TEST_REPLACED=new"});
    ASSERT_TRUE(Eventually([&] {
        children.CollectEnded();
        return children.Running().empty();
    }));
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << "left as a zombie";
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "kept new");
    fs::remove(out);
}

TEST(ChildProcesses, ChildHoldsOnlyTheStandardStreams) {
    ChildProcesses children;
    pid_t pid = children.Start("/bin/sleep", {"30"}, {});
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    // Until exec has happened the listing is still the parent's.
    ASSERT_TRUE(Eventually([&] {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        return std::getline(comm, name) && name == "sleep";
    }));
    // The new name shows a moment before exec closes the inherited descriptors; a leaked one
    // stays for good.
    std::vector<std::string> open;
    Eventually([&] {
        open.clear();
        for (const auto& e : fs::directory_iterator(fds)) open.push_back(e.path().filename());
        std::sort(open.begin(), open.end());
        return open == std::vector<std::string>{"0", "1", "2"};
    });
    EXPECT_EQ(open, (std::vector<std::string>{"0", "1", "2"}));
    kill(pid, SIGKILL);
    EXPECT_TRUE(Eventually([&] {
        children.CollectEnded();
        return children.Running().empty();
    }));
}

TEST(ChildProcesses, AProgramThatCannotStartIsAnErrorNamingIt) {
    ChildProcesses children;
    try {
        children.Start("/nonexistent/brumo", {"ch1"}, {});
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/brumo"), std::string::npos);
    }
    EXPECT_TRUE(children.Running().empty());
}
