#pragma once
// Environment settings of one web test (server hosts, folder root), taken
// back when the test ends so that no other test sees them.
#include <cstdlib>
#include <string>
#include <vector>

namespace trv_test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (const auto& k : keys_) ::unsetenv(k.c_str());
    }
    void Set(const std::string& key, const std::string& value) {
        ::setenv(key.c_str(), value.c_str(), 1);
        keys_.push_back(key);
    }

private:
    std::vector<std::string> keys_;
};

} // namespace trv_test
