#include "flib/runtime/base/hooks.h"

#include <algorithm>
#include <cstdio>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/status.h"

namespace zolm {

StopRun::StopRun(std::string routine, std::int32_t code)
    : std::runtime_error("run stopped in " + routine + " with code " + std::to_string(code)),
      routine_(std::move(routine)),
      code_(code) {}

namespace {

RuntimeHooks default_hooks() {
    RuntimeHooks h;
    h.write_record = [](std::int32_t, char cc, std::string_view text) {
        if (cc == '1') std::fputc('\f', stdout);
        // An empty record may carry no text at all (a null pointer).
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    };
    h.read_record = [](std::int32_t) -> std::optional<std::string> { return std::nullopt; };
    h.screen_write = [](std::string_view) {};
    h.keyboard_line = []() -> std::optional<std::string> { return std::nullopt; };
    h.wait_key = [] {};
    h.reset_seeds = [] {};
    return h;
}

}  // namespace

RuntimeHooks& runtime_hooks() {
    static RuntimeHooks hooks = default_hooks();
    return hooks;
}

static void reset_runtime_hooks() { runtime_hooks() = default_hooks(); }
const LibraryReset runtime_hooks_joins{reset_runtime_hooks};

void write_record(std::int32_t unit, char cc, std::string_view text) { runtime_hooks().write_record(unit, cc, text); }

void write_line(std::int32_t unit, std::string_view line) {
    if (line.empty()) {
        write_record(unit, ' ', {});
    } else {
        write_record(unit, line.front(), line.substr(1));
    }
}

void listing_line(std::string_view line) { write_line(pcunits().listing_unit(), line); }

namespace {

std::vector<std::string>& lost_lines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

static void reset_lost_output() { lost_lines().clear(); }
const LibraryReset lost_output_joins{reset_lost_output};

void note_lost_output(std::string text) {
    auto& lines = lost_lines();
    if (std::find(lines.begin(), lines.end(), text) == lines.end()) lines.push_back(std::move(text));
}

const std::vector<std::string>& lost_output() { return lost_lines(); }

void note_write_failure(std::string_view name, int err) {
    note_lost_output(kit::system_message("Cannot write to", name.empty() ? "the console" : std::string(name), err));
}

}  // namespace zolm
