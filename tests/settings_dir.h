// A fresh folder for one test's config.cfg, removed afterwards, with byte-level read and write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace velnor {

namespace fs = std::filesystem;

struct SettingsDir {
    fs::path dir;
    // A test that needs two folders names the second.
    explicit SettingsDir(const std::string& second = "")
        : dir(fs::temp_directory_path() /
              ("velnor-settings-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + second)) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SettingsDir() {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string File(const std::string& name = "config.cfg") const { return (dir / name).string(); }
    void Write(const std::vector<uint8_t>& bytes, const std::string& name = "config.cfg") const {
        std::ofstream(File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // What the folder holds, by name: a writer leaves no temporary behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    std::vector<uint8_t> Read(const std::string& name = "config.cfg") const {
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

} // namespace velnor
