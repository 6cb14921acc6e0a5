#include "hosts/datamgr/dmread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"
#include "hosts/datamgr/dmstore.h"

namespace zolm::dm {

namespace {

std::span<const char> stored_text() {
    const auto& b = pbuf();
    return std::span<const char>(b.text).first(static_cast<std::size_t>(
        std::clamp<std::int32_t>(ctlrdr().nchar, 0, static_cast<std::int32_t>(b.text.size()))));
}

// The next token at or after position: its kind (kEndText past the
// paragraph's end or on a scanner fault), its first 8 characters, and
// position moved past it.
std::int32_t next_token(std::int32_t& position, Name8& word) {
    std::int32_t p = std::max(position, 1), len = 0, kind = kEndText, st = 0;
    float value = 0;
    word = name8("");
    GETHNG(stored_text(), p, value, word, 8, len, kind, st);
    if (kind == kEndText || st != 0 || p - len + 1 > ctlrdr().para_end) return kEndText;
    position = p + 1;
    return kind;
}

// Entries first + 1 .. first + count of a name array, as far as it holds
// them.
std::vector<Name8> name_range(std::int32_t array, std::int32_t first, std::int32_t count) {
    std::vector<Name8> v;
    if (first < 0 || count <= 0) return v;
    const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(first) + count, ws::size(array));
    for (std::int64_t i = first + 1; i <= last; ++i) v.push_back(ws::name(array, i));
    return v;
}

// The paragraph's keywords from its start, until pick returns true for one
// (then true) or the sentences run out (false).
template <typename Pick>
bool scan_keywords(Pick&& pick) {
    std::int32_t pos = ctlrdr().para_start;
    for (;;) {
        Name8 key{};
        GETSTN(key, pos);
        if (key == name8(kNoSentence)) return false;
        if (pick(key, pos)) return true;
    }
}

// A usable slot of the file-name table: in the table and not free.
bool occupied(std::int32_t slot) {
    return slot >= 1 && slot <= ws::size(FNAM) && ws::name(FNAM, slot) != name8(kFreeSlot);
}

// The file a paragraph without FILE uses: the default file, else the only
// occupied slot (0 with none or more than one).
std::int32_t default_file() {
    if (occupied(dmcom().default_file)) return dmcom().default_file;
    std::int32_t only = 0;
    for (std::int32_t s = 1; s <= ws::size(FNAM); ++s) {
        if (!occupied(s)) continue;
        if (only != 0) return 0;
        only = s;
    }
    return only;
}

// RECN, or RECT given as a number: the record type whose name is the number
// as text, the last such one. 0 after a reported fault.
std::int32_t record_by_number(const Name8& para, const Name8& key, std::span<const Name8> types, Name8& work) {
    std::array<std::int32_t, 1> iv{};
    std::array<float, 1> rv{};
    std::array<Name8, 1> tv{};
    std::int32_t sub = 0, count = 0, st = 0;
    bool logical = false;
    GETME(para, key, sub, -1, 1, count, logical, iv, rv, tv, -13, st);
    if (st != 0) return 0;
    const std::int32_t n = count > 0 ? iv[0] : 0;
    work.fill(' ');
    const auto digits = n > 0 ? static_cast<std::int32_t>(std::log10(n + 0.5) + 1) : 0;
    if (digits >= 1) ITOA(work, n, 1, digits);
    std::int32_t found = 0;
    for (std::size_t j = 0; j < types.size(); ++j) {
        if (types[j] == work) found = static_cast<std::int32_t>(j + 1);
    }
    if (found == 0) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" *** ERROR *** UNACCEPTABLE RECORD NUMBER:" + fmt_i(n, 5));
        note_error_written();
    }
    return found;
}

// The characters of the buffer that a read sentence blanked, for putting
// back a sentence meant for another call.
class SentenceCopy {
public:
    SentenceCopy() : copy_(pbuf().text) {}
    // Puts back the sentence just read.
    void put_back() const {
        const auto& c = ctlrdr();
        auto& text = pbuf().text;
        const auto limit = static_cast<std::int32_t>(std::min(text.size(), copy_.size()));
        for (std::int32_t p = std::max(c.sent_start, 1); p <= std::min(c.sent_end, limit); ++p)
            text[static_cast<std::size_t>(p - 1)] = copy_[static_cast<std::size_t>(p - 1)];
    }

private:
    std::vector<char> copy_;
};

}  // namespace

void GETSTN(Name8& name, std::int32_t& position) {
    STRACE("GETSTN  ", 0);
    auto& c = ctlrdr();
    c.saved = position;
    for (;;) {
        const std::int32_t before = position;
        Name8 word{};
        const std::int32_t kind = next_token(position, word);
        if (kind == kEndText) {
            name = name8(kNoSentence);
            position = c.para_end;
            break;
        }
        // Whole words, as the sentence reader takes them.
        if ((kind == kSpecial && word[0] == '=') ||
            (kind == kName && (CMPCHR(name8("IS"), word, -3) || CMPCHR(name8("ARE"), word, -4))))
            break;
        name = word;
        c.saved = before;
    }
    STRACE("GETSTN  ", 1);
}

void ADFNRN(const Name8& para, std::int32_t& file, std::int32_t& rec, std::int32_t& ntypes, std::int32_t& word4,
            std::int32_t& nwith, std::int32_t& nfound, std::span<std::int32_t> list, Name8& work,
            std::int32_t& status) {
    STRACE("ADFNRN  ", 0);
    status = 0;
    nfound = 0;
    std::int32_t variables = kNoRecordType;
    std::int32_t candidate = default_file();
    const bool here = locate_paragraph(para);
    std::array<std::int32_t, 1> one{};
    std::array<Name8, 1> word{};
    std::int32_t sub = 0, npos = 0, st = 0;
    // The exact sentence GETSTN found, read from the paragraph's start.
    constexpr std::int32_t kExact = -(kNamExact + 3);

    if (here) {
        scan_keywords([&](const Name8& key, std::int32_t) {
            if (key != name8("FILE")) return false;
            const std::vector<Name8> files = ws::names(FNAM);
            GETNAM(para, key, sub, 0, npos, one, kExact, st, files, word);
            if (st != 0) status = kBadFile;
            if (st == 0 && npos == 1) candidate = one[0];
            return true;
        });
    }
    file = candidate;
    if (file <= 0) {
        status = kNoFile;
        LINUP(0, 3);
        GETSEM(3, "* NO DEFAULT FILE AT THIS TIME. RESTATE THIS INSTRUCTION WITH   FILE=....**");
    }
    if (status == 0) {
        ntypes = IVALU(file, 0, 2);
        word4 = IVALU(file, 0, 3);
        const std::vector<Name8> types = name_range(RNAM, IVALU(file, 0, 1), ntypes);
        rec = 1;
        if (here) {
            scan_keywords([&](const Name8& key, std::int32_t pos) {
                const bool rect = key == name8("RECT");
                if (!rect && key != name8("RECN")) return false;
                if (rect) {
                    // A name names the record type; a number is read as RECN's.
                    Name8 first{};
                    std::int32_t at = pos;
                    if (next_token(at, first) != kNumber) {
                        GETNAM(para, key, sub, 0, npos, one, kExact, st, types, word);
                        if (st != 0) {
                            status = kBadRecord;
                            return true;
                        }
                        if (npos == 1) {
                            rec = one[0];
                            return true;
                        }
                    }
                }
                const std::int32_t r = record_by_number(para, key, types, work);
                if (r == 0) status = kBadRecord;
                if (r != 0) rec = r;
                return true;
            });
        }
        // A record type the file does not have (a damaged table) has no
        // variables.
        variables = rec <= ntypes ? std::max(IVALU(file, rec, 5), 0) : 0;
        if (status != 0) variables = kNoRecordType;
    }
    if (status == 0 && nwith > 0 && here) {
        const std::int32_t most = std::min({nwith, variables, static_cast<std::int32_t>(list.size())});
        const std::vector<Name8> names = name_range(ws::VNAM, IVALU(file, rec, 4), variables);
        std::vector<Name8> given(static_cast<std::size_t>(std::max(most, 1)));
        scan_keywords([&](const Name8& key, std::int32_t) {
            if (key != name8("WITH")) return false;
            GETNAM(para, key, sub, 0, nfound, list.first(static_cast<std::size_t>(std::max(most, 0))), kExact, st,
                   names, given);
            if (st != 0) status = kBadWith;
            return true;
        });
    }
    nwith = variables;
    dmcom().default_file = file;
    STRACE("ADFNRN  ", 1);
}

void GETNAI(const Name8& para, const Name8& keyword, std::int32_t mode, std::int32_t& status, std::int32_t& subscript,
            std::int32_t maxsub, std::int32_t& nsub, std::span<std::int32_t> subs, std::int32_t& count,
            std::span<std::int32_t> list, std::span<const Name8> names) {
    STRACE("GETNAI  ", 0);
    const std::int32_t option = (std::abs(mode) % kNamSubscript + kNamSubscript) * (mode < 0 ? -1 : 1);
    const auto room = static_cast<std::int32_t>(subs.size());
    nsub = 0;
    subscript = 0;
    std::vector<Name8> work(std::max<std::size_t>(list.size(), 1));
    GETNAM(para, keyword, subscript, 0, count, list, option, status, names, work);
    const bool out_of_range = count != 0 && (subscript > maxsub || subscript < 0);
    if (out_of_range) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" * * * ERROR - SUBSCRIPT FOR " + std::string(keyword.data(), 8) + " IN PARAGRAPH " +
                     std::string(para.data(), 8) + " IS OUT OF RANGE.");
        GETSER(kError);
        status = kSubscriptRange;
        count = 0;
    } else if (count != 0 && subscript == 0) {
        // No subscript: the sentence holds for every output.
        for (std::int32_t i = 1; i <= std::min(maxsub, room); ++i) subs[static_cast<std::size_t>(i - 1)] = i;
        nsub = std::min(maxsub, room);
    } else if (count != 0 && room > 0) {
        subs[0] = subscript;
        nsub = 1;
    }
    for (std::int32_t i = nsub + 1; i <= std::min(maxsub, room); ++i) subs[static_cast<std::size_t>(i - 1)] = 0;
    if (status != 0) GETSER(3);
    STRACE("GETNAI  ", 1);
}

void ADKEEP(const Name8& para, std::span<std::int32_t> keep, std::span<std::int32_t> dels, std::int32_t& count,
            std::span<const Name8> names, std::span<Name8> newnames, std::int32_t maxsub, std::int32_t self,
            std::span<std::int32_t> subs, std::int32_t& status) {
    STRACE("ADKEEP  ", 0);
    status = 0;
    count = 0;
    const auto n = static_cast<std::int32_t>(std::min({names.size(), keep.size(), dels.size(), newnames.size()}));
    const auto sub_room = std::min<std::int32_t>(maxsub, static_cast<std::int32_t>(subs.size()));
    const bool here = locate_paragraph(para);
    const auto done = [&] { STRACE("ADKEEP  ", 1); };
    // Whether the sentence just read holds for this output, and whether it
    // stays in the buffer for a later output's call.
    const auto applies = [&] {
        if (maxsub == 0) return true;
        return std::find(subs.begin(), subs.begin() + std::max(sub_room, 0), self) !=
               subs.begin() + std::max(sub_room, 0);
    };
    const auto for_later = [&](std::int32_t subscript) {
        return maxsub != 0 && (subscript == 0 ? self < maxsub : subscript != self);
    };

    // The first KEEP or DEL sentence for this output; false after an error
    // or when the error decision says the problem is skipped.
    const auto read_list = [&](std::string_view key, std::span<std::int32_t> into, std::int32_t& got) {
        got = 0;
        if (!here) return true;
        std::int32_t mode = -1002, subscript = 0, nsub = 0;
        for (;;) {
            const SentenceCopy copy;
            GETNAI(para, name8(key), mode, status, subscript, maxsub, nsub, subs, got, into.first(n), names);
            if (status != 0) return false;
            if (got == 0) break;
            if (for_later(subscript)) copy.put_back();
            if (applies()) break;
            got = 0;
            mode = 1001;
        }
        if (got == 0) return true;
        std::int32_t answer = 1;
        IUSERR(answer, 0);
        return answer != 0;
    };

    for (std::int32_t i = 0; i < n; ++i) keep[static_cast<std::size_t>(i)] = i + 1;
    if (!read_list("KEEP", keep, count)) return done();
    if (count == 0) {
        for (std::int32_t i = 0; i < n; ++i) keep[static_cast<std::size_t>(i)] = i + 1;
        count = n;
    }
    std::fill(dels.begin(), dels.begin() + n, 0);
    std::int32_t nd = 0;
    if (!read_list("DEL", dels, nd)) return done();
    for (std::int32_t i = count; i < n; ++i) keep[static_cast<std::size_t>(i)] = 0;
    for (std::int32_t d = 0; d < nd; ++d) {
        const auto hit = std::find(keep.begin(), keep.begin() + count, dels[static_cast<std::size_t>(d)]);
        if (hit != keep.begin() + count) *hit = 0;
    }
    const auto kept = std::stable_partition(keep.begin(), keep.begin() + n, [](std::int32_t k) { return k != 0; });
    count = static_cast<std::int32_t>(kept - keep.begin());

    // NEWN = names of the kept variables in order; an item left out (a tab
    // "(j)" passes over items) keeps the input name.
    std::fill(newnames.begin(), newnames.begin() + n, name8(""));
    if (here && count > 0) {
        std::vector<Name8> given(static_cast<std::size_t>(count));
        std::vector<std::int32_t> iv(static_cast<std::size_t>(count));
        std::vector<float> rv(static_cast<std::size_t>(count));
        std::int32_t type = -2;
        for (;;) {
            const SentenceCopy copy;
            std::fill(given.begin(), given.end(), name8(""));
            std::int32_t subscript = 0, got = 0;
            bool logical = false;
            GETMEI(para, name8("NEWN"), subscript, 8, count, got, logical, iv, rv, given, type, status, maxsub, {});
            if (status != 0 || got == 0) break;
            if (for_later(subscript)) copy.put_back();
            if (maxsub == 0 || subscript == 0 || subscript == self) {
                std::copy(given.begin(), given.end(), newnames.begin());
                break;
            }
            type = 1;
        }
    }
    if (status != 0) return done();
    for (std::int32_t j = 0; j < count; ++j) {
        Name8& out = newnames[static_cast<std::size_t>(j)];
        if (out == name8("")) out = names[static_cast<std::size_t>(keep[static_cast<std::size_t>(j)] - 1)];
    }
    done();
}

}  // namespace zolm::dm
