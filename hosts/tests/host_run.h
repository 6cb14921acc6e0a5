// Test support: a host executable run whole in a temporary program
// directory that holds a copy of the host, the program files it needs, a
// configuration file and a start-up file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/files.h"
#include "testkit/program_run.h"

namespace host_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) { return testkit::read_text(p); }
inline void spit(const fs::path& p, const std::string& text) { testkit::write_text(p, text); }

class HostRun {
public:
    HostRun(const std::string& host, const std::vector<std::string>& programs) : dir_(tmp_.path()) {
        const fs::path bin = ZOLM_BIN_DIR;
        fs::copy_file(bin / host, dir_ / host);
        for (const auto& p : programs) fs::copy_file(bin / p, dir_ / p);
        host_ = host;
        write("run.dat", "   1   2\n   3   5\n   4   4\n");
    }

    // Later runs run host (copied in when it is not there yet).
    void switch_host(const std::string& host) {
        if (!fs::exists(dir_ / host)) fs::copy_file(fs::path(ZOLM_BIN_DIR) / host, dir_ / host);
        host_ = host;
    }
    void write(const std::string& name, const std::string& text) const { spit(dir_ / name, text); }
    std::string read(const std::string& name) const { return slurp(dir_ / name); }
    void mkdir(const std::string& name) const { fs::create_directory(dir_ / name); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the host; returns its exit code, keeps its console output.
    // shell: commands run before the host in its own shell (limits).
    int run(const std::string& args = "", const std::string& env = "", const std::string& shell = "") {
        testkit::ProgramRun r;
        r.dir = dir_.string();
        r.command = "./" + host_ + " " + args;
        r.env = env;
        r.unset = {"DNEWS", "ZOLMCFG"};
        r.prelude = shell;
        // The console goes through a pipe, as it does to a terminal.
        r.piped = true;
        r.keys_file = "";
        r.dump_file = "";
        r.console_file = "console.txt";
        const int rc = testkit::run_program(r);
        console = read("console.txt");
        return rc;
    }

    // Text with the directory and the clock readings replaced by markers.
    std::string normal(std::string text) const {
        const std::string d = dir_.string() + "/";
        for (auto at = text.find(d); at != std::string::npos; at = text.find(d)) text.replace(at, d.size(), "<DIR>/");
        return std::regex_replace(text, std::regex("Date: \\d\\d/\\d\\d/\\d\\d  at \\d\\d:\\d\\d:\\d\\d"),
                                  "Date: MM/DD/YY  at HH:MM:SS");
    }

    std::string console;

private:
    testkit::TempDir tmp_{"zolmrun"};
    fs::path dir_;
    std::string host_;
};

inline const char* kConfig = "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\n";

// The data-step program (XD of group 1) in a batch run of run.inp into
// run.out, with the pupils' data file beside it.
struct DataStepRun : HostRun {
    DataStepRun() : HostRun("zolmgrp1", {"zolmxd1.ovl"}) {
        write("ZOLM90.CFG", kConfig);
        write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        write("pupils.dat", slurp(fs::path(ZOLM_TEST_DATA) / "pupils.dat"));
    }
};

// The reduced data-manager host as the converter runs it: its start-up
// file (XA, group 4, batch, output off) and the command file
// "ZOLMTRAX.INP", lines ended by CR LF; the listing goes to "ZOLMTRAX.OUT".
struct DataManagerRun : HostRun {
    explicit DataManagerRun(const std::string& host = "zolmdmpc", const std::string& file = "zolmdmpc1.ovl")
        : HostRun(host, {file}) {
        write("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    }
    int convert(const std::string& read, const std::string& save) {
        write("ZOLMTRAX.INP", "READ SFILE IS " + read + "/\r\nSAVE SFILE IS " + save + "/\r\nfinish/\r\n");
        return run("XA ZOLMTRAX.INP");
    }
};

}  // namespace host_test
