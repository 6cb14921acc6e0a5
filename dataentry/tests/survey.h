// A small data file for the tests: four variables of the four types and
// three cases in a case store over a private directory.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "testkit/files.h"

namespace survey_test {

using namespace zolm::ki;

// The case numbers on the rows of the table view, 0 for an empty row.
using Rows = std::array<std::int64_t, 21>;

inline Rows rows_of(std::initializer_list<std::int64_t> cases) {
    Rows r{};
    std::copy(cases.begin(), cases.end(), r.begin());
    return r;
}

// A new variable of the type, with a text length or a style.
inline Variable typed_var(const std::string& name, int type, int length = 8, int style = 0) {
    Variable v = mkvar(name, 0);
    v.type = type;
    v.length = length;
    v.style = style;
    return v;
}

inline std::string real_slot(double v) {
    std::string s(1, '\2');
    auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i, bits >>= 8) s += static_cast<char>(bits & 0xff);
    return s;
}

// height (numeric 0..250, 1 decimal), town (text of 6), birthdate, sex
// (category with a blank item), and three cases.
struct Survey {
    testkit::TempDir dir;
    DataFile f;
    CaseStore store;
    Survey() {
        f.name = "C:\\DATA\\SURVEY";
        Variable height = mkvar("height", 0);
        height.maximum = 250;
        height.minimum = 0;
        height.decimals = 1;
        Variable town = mkvar(" town", 0);
        town.type = kText;
        town.length = 6;
        Variable birth = mkvar("birthdate", 0);
        birth.type = kDate;
        Variable sex = mkvar("sex", 0);
        sex.type = kCategory;
        sex.items = {"male = 1", std::string(25, ' '), "female : 2"};
        for (auto& it : sex.items) it.resize(25, ' ');
        f.vars = {height, town, birth, sex};
        f.reclen = setslots(f);
        store.isnew(dir / "SURVEY.KIA", f.reclen, dir.path(), ".TMP");
        add(real_slot(172.5), "\2Paris ", "\00212301989", "\2" + f.vars[3].items[0]);
        add(std::string(9, '\1'), "\2 Rome ", std::string(9, '\1'), "\2" + f.vars[3].items[2]);
        add(real_slot(-3), std::string(7, '\1'), "\00201021970", std::string(26, '\1'));
    }
    void add(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        EXPECT_EQ(store.isapp(a + b + c + d), 1);
    }
};

}  // namespace survey_test
