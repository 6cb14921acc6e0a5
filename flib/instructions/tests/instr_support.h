// Helpers for the instruction-reader tests: a session that feeds
// instruction lines, captures the listing (messages included), and resets
// every shared record between tests.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/wsarrays.h"

namespace zolm::test {

// The problem's variables as the VARIABLE paragraph leaves them: their names
// in the workspace array VNAM, their number in NTOTAL. The workspace must
// have been started.
inline void set_variable_names(const std::vector<const char*>& names) {
    std::vector<Name8> v;
    for (const char* n : names) v.push_back(name8(n));
    ws::assign(ws::VNAM, v);
    problm().ntotal = static_cast<std::int32_t>(v.size());
}

class Session {
public:
    Session() {
        reset_library();
        // A fixed decision: a problem with an error of level 3 or more is
        // skipped, anything milder goes on.
        services().instructions.iuserr = [](std::int32_t) -> std::int32_t {
            const std::int32_t hl = ctlerr().highest;
            return hl < 0 || hl >= 3 ? 0 : 1;
        };
        auto& h = services().runtime;
        h.write_record = [this](std::int32_t, char cc, std::string_view text) {
            std::string t(text);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            listing += cc;
            listing += t;
            listing += '\n';
        };
        services().instructions.read_line = [this](std::int32_t) {
            LineRead r;
            if (read_error && lines.empty()) {
                r.kind = LineRead::Kind::error;
                r.text = "disk error";
                return r;
            }
            if (lines.empty()) return r;
            r.kind = LineRead::Kind::line;
            r.text = lines.front();
            lines.pop_front();
            return r;
        };
        BLINIT();
    }
    ~Session() { reset_library(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Queues the lines of a text as the instruction file.
    void feed(std::string_view text) {
        std::string line;
        std::istringstream in{std::string(text)};
        while (std::getline(in, line)) lines.push_back(line);
    }

    // The stored problem text.
    static std::string stored() { return std::string(pbuf().text.begin(), pbuf().text.begin() + ctlrdr().nchar); }

    // Loads one problem; returns its first paragraph name.
    static std::string load() {
        Name8 first;
        LODBUF(first);
        return std::string(name_view(first));
    }

    bool has(std::string_view s) const { return listing.find(s) != std::string::npos; }

    std::deque<std::string> lines;
    bool read_error = false;
    std::string listing;
};

}  // namespace zolm::test
