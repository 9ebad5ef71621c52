#pragma once
// Starting programs the library's way, with real programs and scripts: a
// folder of the test's own as the current folder, and a bin folder first on
// PATH for the stand-ins a test writes.
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/session/open_document.h"
#include "tests/shared/shared_env.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace shared_test {

class Launch : public shared_test::Env {
  protected:
    void SetUp() override {
        Env::SetUp();
        char buf[4096];
        old_cwd_ = ::getcwd(buf, sizeof buf) ? buf : "/";
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ASSERT_TRUE(trv::Dir_Make(dir / "cwd"));
        ASSERT_TRUE(trv::Dir_Make(dir / "bin"));
        ASSERT_EQ(::chdir((dir / "cwd").c_str()), 0);
        ::setenv("PATH", (dir.str() + "bin:" + old_path_).c_str(), 1);
    }
    void TearDown() override {
        (void)::chdir(old_cwd_.c_str());
        ::setenv("PATH", old_path_.c_str(), 1);
        trv::Browser_Command_Set("");
        trv::Program_Name_Set("K3621");
        Env::TearDown();
    }
    // A script that appends "<tag>|<its arguments, one per line>" to the record.
    std::string Probe(const std::string& path, const std::string& tag, mode_t mode = 0755) {
        Put(path, "#!/bin/sh\n{ echo '" + tag + "'; for a in \"$@\"; do echo \"[$a]\"; done; } >> " +
                      Record() + "\n");
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string Record() const { return dir / "record"; }
    std::string Recorded() const {
        std::string s;
        (void)trv::File_Read_Bytes(Record(), s);
        return s;
    }
    std::string old_cwd_, old_path_;
};

} // namespace shared_test
