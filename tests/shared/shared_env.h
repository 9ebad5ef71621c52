#pragma once
// A private world for the shared library's tests: a folder root, a log
// folder, the converter's program name and scripted answers.
#include "shared/base/variant.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/runtime/log.h"
#include "test_util.h"
#include "tests/shared/scripted_ui.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace shared_test {

// Seconds since the epoch of a local date and time, for pinning the clock.
inline std::time_t Local_Moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class Env : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TRV_ROOT", (dir.str() + "root/").c_str(), 1);
        trv::Program_Name_Set("K3621");
        trv::Log_Folder_Set(dir.str());
        trv::Lib_Variant_Reset();
        trv::Ui_Set(&ui);
    }
    void TearDown() override {
        trv::Ui_Set(nullptr);
        trv::Log_Folder_Set("");
        trv::Lib_Variant_Reset();
        trv::File_Replace_Seam_Set(nullptr);
        ::unsetenv("TRV_ROOT");
    }
    // The error log's text (CP932 as stored).
    std::string ErrLog() const {
        std::string s;
        (void)trv::File_Read_Bytes(dir / "K3621.ERR", s);
        return s;
    }
    std::string Read(const std::string& path) const {
        std::string s;
        EXPECT_TRUE(trv::File_Read_Bytes(path, s)) << path;
        return s;
    }
    void Put(const std::string& path, const std::string& bytes) const {
        ASSERT_EQ(trv::File_Write_All(path, bytes), 0) << path;
    }

    trv_test::TempDir dir;
    trv::ScriptedUi ui;
};

} // namespace shared_test
