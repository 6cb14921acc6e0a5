// A data file for the table and session tests: numeric variables V1..Vn of
// one column width, and cases whose value of Vi is 10 x case + i, written
// to a temporary directory with the files routines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dataentry/logic/kivalue.h"
#include "dataentry/screens/kitable.h"
#include "dataentry/store/kisave.h"
#include "dataentry/store/kistore.h"
#include "testkit/files.h"

namespace kisheet {

using namespace zolm::ki;

inline DataFile numeric_file(const std::string& name, int nvars, int width) {
    DataFile f;
    f.name = name;
    for (int i = 1; i <= nvars; ++i) {
        f.vars.push_back(mkvar("V" + std::to_string(i), 0));
        f.vars.back().width = width;
    }
    f.reclen = setslots(f);
    return f;
}

inline std::string numeric_case(const DataFile& f, int caseno) {
    std::string rec(static_cast<std::size_t>(f.reclen), '\x01');
    std::string message;
    for (std::size_t i = 0; i < f.vars.size(); ++i)
        EXPECT_EQ(storeval(f.vars[i], rec, std::to_string(caseno * 10 + static_cast<int>(i) + 1), &message), 1);
    return rec;
}

// Writes the definition and case files of f with ncases cases.
inline void write_file(const testkit::TempDir& dir, DataFile f, int ncases) {
    CaseStore store;
    ASSERT_EQ(store.isnew(dir / (f.name + ".KIA"), f.reclen, dir.path(), ".TMP"), 1);
    for (int c = 1; c <= ncases; ++c) ASSERT_EQ(store.isapp(numeric_case(f, c)), 1);
    store.set_modified(true);
    f.changed = 1;
    f.no_cases = ncases > 0 ? 0 : 1;
    const std::string base = f.name;
    f.name = dir / base;
    ASSERT_TRUE(save_files(&f, &store));
}

// A session on a file of nvars variables and ncases cases in dir.
inline void open_session(Session& s, const testkit::TempDir& dir, int nvars, int width, int ncases) {
    write_file(dir, numeric_file("T", nvars, width), ncases);
    s.f = numeric_file(dir / "T", nvars, width);
    s.f.no_cases = ncases > 0 ? 0 : 1;
    s.settings.workdir = dir.path();
    ASSERT_TRUE(setup_table(s));
}

}  // namespace kisheet
