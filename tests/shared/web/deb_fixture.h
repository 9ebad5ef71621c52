#pragma once
// Small real Debian packages for the install tests, built with dpkg-deb, and
// a stand-in for apt-get that notes what it was given.
#include "shared/runtime/sha256.h"
#include "test_util.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace trv_test {

// A package named `name` carrying `payload` bytes of varied content (so that
// its size stays near `payload`): its path, "" when dpkg-deb failed.
inline std::string Make_Deb(const TempDir& d, const std::string& name, std::size_t payload, char seed = 'a') {
    const std::string tree = d / ("tree-" + name + seed);
    std::filesystem::create_directories(tree + "/DEBIAN");
    std::filesystem::create_directories(tree + "/usr/share/" + name);
    std::ofstream(tree + "/DEBIAN/control") << "Package: " << name << "\nVersion: 0.1\nArchitecture: all\n"
                                             << "Maintainer: Test <test@example.invalid>\nDescription: test package\n";
    std::string bytes(payload, '\0');
    unsigned x = static_cast<unsigned char>(seed);
    for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    std::ofstream(tree + "/usr/share/" + name + "/data", std::ios::binary) << bytes;
    const std::string deb = d / (name + "-" + seed + ".deb");
    const std::string cmd = "dpkg-deb --root-owner-group -Znone --build '" + tree + "' '" + deb + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? deb : std::string();
}

// A stand-in for apt-get: appends "<path> <sha-256 of the file>" to `log`
// and exits with `code`.
inline std::string Fake_Apt(const TempDir& d, const std::string& log, int code = 0) {
    const std::string script = d / "fake-apt-get";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$(sha256sum < \"$1\" | cut -d' ' -f1)\" >> '" << log
                          << "'\nexit " << code << "\n";
    ::chmod(script.c_str(), 0755);
    return script;
}

} // namespace trv_test
