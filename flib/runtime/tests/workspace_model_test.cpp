// Randomized model-based test of the workspace: thousands of allocations,
// resizes, frees and retypes of library arrays, program arrays and rows of
// the secondary directory, checked against a plain map of arrays.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "test_support.h"
#include "ws_support.h"

using namespace zolm;

namespace {

// Lib keys hold a library array number, which the workspace addresses as its negative; Prog keys
// hold a program array number; Row keys hold a row of the secondary directory.
enum Kind { Lib, Prog, Row };
using Key = std::pair<int, std::int32_t>;

constexpr std::int32_t kRows = 10;
constexpr std::int32_t kPrograms = 20;

// Types 3 and above take two 32-bit words per element, and types 1 and 2 take one.
std::int32_t words_of(std::int32_t type) { return type >= 3 ? 2 : 1; }
// Words an array of n elements takes: its data rounded up to an even count, plus two header words,
// or nothing when it is empty. For example, 3 integers take 4 + 2 = 6 words, which moves LEXICN
// from 1 to 7.
std::int64_t space(std::int64_t n, std::int32_t type) { return n == 0 ? 0 : (n * words_of(type) + 1) / 2 * 2 + 2; }

// The expected state: each array's words, type and tag, the four JPCZAP slots, and the words in
// use, so that LEXICN should equal 1 + used.
struct Model {
    std::map<Key, std::vector<std::int32_t>> data;  // words of each allocated array
    std::map<Key, std::int32_t> type;
    std::map<Key, Tag> tag;
    std::array<std::int32_t, 4> zap{};
    std::int64_t used = 0;
};

// Row r of the secondary directory: its location, size and type words.
std::int32_t* row(std::int32_t r) {
    // The rows lie in library array -3, an integer array, four words apiece, so row r begins at
    // word IVLOC(-3) + 4(r - 1).
    const std::int32_t w = IVLOC(-3) + (r - 1) * 4;
    return &memory().IB(w);
}

std::int32_t index_of(const Key& k) { return k.first == Lib ? -k.second : k.second; }
std::int32_t table_loc(const Key& k) { return k.first == Row ? row(k.second)[0] : IVLOC(index_of(k)); }
std::int32_t table_size(const Key& k) { return k.first == Row ? row(k.second)[1] : IVSIZE(index_of(k)); }
std::int32_t table_type(const Key& k) { return k.first == Row ? row(k.second)[2] : IVTYPE(index_of(k)); }
// Locations count elements of the array's own type, so a two-word array at location 5 starts at
// word (5 - 1) * 2 + 1 = 9.
std::int64_t first_word(const Key& k) {
    return (static_cast<std::int64_t>(table_loc(k)) - 1) * words_of(table_type(k)) + 1;
}

// Compares every tracked array with the workspace: the tag two words before the data, the size one
// word before it, each data word, a zero pad word after an odd word count, and location 0 for an
// empty array. It then compares the zap slots and runs BCHECK's own checks.
void check_all(const Model& m) {
    const auto& mem = memory();
    ASSERT_EQ(memdir().LEXICN, 1 + m.used);
    for (const auto& [k, words] : m.data) {
        const std::int32_t t = m.type.at(k);
        ASSERT_EQ(table_type(k), t);
        const std::int32_t size = static_cast<std::int32_t>(words.size()) / words_of(t);
        ASSERT_EQ(table_size(k), size) << k.first << " " << k.second;
        if (size == 0) {
            ASSERT_EQ(table_loc(k), 0);
            continue;
        }
        const std::int64_t w = first_word(k);
        ASSERT_EQ(mem.chars(static_cast<std::int32_t>(w - 2)), m.tag.at(k));
        ASSERT_EQ(mem.IB(static_cast<std::int32_t>(w - 1)), size);
        for (std::size_t q = 0; q < words.size(); ++q) {
            ASSERT_EQ(mem.IB(static_cast<std::int32_t>(w + static_cast<std::int64_t>(q))), words[q])
                << "array " << k.first << "/" << k.second << " word " << q;
        }
        if (words.size() % 2 == 1) {
            ASSERT_EQ(mem.IB(static_cast<std::int32_t>(w + words.size())), 0);
        }
    }
    ASSERT_EQ(pczap().JPCZAP, m.zap);
    BCHECK(99);
}

}  // namespace

TEST(WorkspaceModel, RandomOperationsKeepContentsAndIntegrity) {
    test::Capture cap;
    // A fixed seed makes every run take the same 4000 operations, so a failure repeats.
    std::mt19937 rng(20261212);
    std::vector<std::int32_t> ptypes;
    for (int k = 0; k < kPrograms; ++k) ptypes.push_back(1 + static_cast<std::int32_t>(rng() % 4));
    test::fresh_workspace(ptypes);
    pcunits().ndebug() = 2;  // every RESYZE checks the whole workspace before and after

    Model m;
    auto key_tag = [](const Key& k) -> Tag {
        if (k.first == Lib) return memdir().MEMTGS[static_cast<std::size_t>(k.second - 1)];
        if (k.first == Prog) return mempgm().MEMTGP[static_cast<std::size_t>(k.second - 1)];
        // Rows are given tags made from their number here, so row 7 gets R007 and row 10 gets
        // R010.
        return Tag{'R', '0', static_cast<char>('0' + k.second / 10), static_cast<char>('0' + k.second % 10)};
    };
    auto track = [&](const Key& k) {
        m.type[k] = table_type(k);
        m.tag[k] = key_tag(k);
        m.data.try_emplace(k);
    };
    // The secondary directory: 10 rows of 4 words and their tags.
    RECORD(-3, kRows * 4, 1);
    // The row tags go in library array -4, one type 2 location per row, written below with
    // set_chars.
    RECORD(-4, kRows, 1);
    // space(40, 1) = 42 plus space(10, 2) = 12, so the directory alone uses 54 words.
    m.used = space(kRows * 4, 1) + space(kRows, 2);
    // With NMST at zero, row requests (ICHECK -1) stop with an index fault.
    memdir().NMST = kRows;
    for (std::int32_t r = 1; r <= kRows; ++r) {
        memory().set_chars(static_cast<std::int32_t>(IVLOC(-4) + r - 1), key_tag({Row, r}));
        row(r)[2] = 1 + static_cast<std::int32_t>(rng() % 4);
    }
    for (std::int32_t j = 1; j <= kLibraryArrays; ++j) {
        // Arrays -3 and -4 hold the directory and are never resized at random; their words count
        // in used, but their contents are not compared.
        if (j != 3 && j != 4) track({Lib, j});
    }
    for (std::int32_t j = 1; j <= kPrograms; ++j) track({Prog, j});
    for (std::int32_t r = 1; r <= kRows; ++r) track({Row, r});
    std::vector<Key> keys;
    for (const auto& [k, v] : m.data) keys.push_back(k);

    int failures = 0, changes = 0;
    for (int op = 0; op < 4000; ++op) {
        const Key k = keys[rng() % keys.size()];
        const std::int32_t idx = index_of(k);
        auto& words = m.data[k];
        std::int32_t t = m.type[k];
        const std::int64_t old = static_cast<std::int64_t>(words.size()) / words_of(t);
        const int what = static_cast<int>(rng() % 10);

        // Rows are never retyped; a 9 drawn for a row falls through to RESYZE.
        if (what == 9 && k.first != Row) {
            // Retype: same words, element count in the new type.
            const std::int32_t nt = 1 + static_cast<std::int32_t>(rng() % 4);
            RETYPE(idx, nt);
            if (nt != t) {
                m.type[k] = nt;
                // The words are padded to whole elements of the new type, so 3 integer words
                // become 4 words, or 2 elements, of type 3. The rounded word count does not
                // change, so used stays as it is.
                const std::size_t nw = (words.size() + words_of(nt) - 1) / words_of(nt) * words_of(nt);
                words.resize(nw, 0);
            }
        } else {
            std::int64_t n = (rng() % 5 == 0) ? 0 : 1 + rng() % 400;
            if (rng() % 50 == 0) n = 3000 + rng() % 3000;  // sometimes more than fits
            const bool record = what == 8;
            // A negative count asks for a JPCZAP slot as well as the size.
            const bool zap = rng() % 4 == 0 && n > 0;
            const std::int32_t icheck = k.first == Row ? -1 : 1 + static_cast<std::int32_t>(rng() % 3);
            // When shrinking, half the requests pass the old element count as MAXU.
            const std::int32_t maxu = (n < old && rng() % 2) ? static_cast<std::int32_t>(old) : -1;
            // RECORD on a library or program array counts its need from nothing; RESYZE and row
            // requests count from the old size.
            const std::int64_t base = record && k.first != Row ? 0 : old;
            // The model frees the array before the call and keeps that even when the RECORD then
            // stops, so check_all expects such an array to be empty.
            if (record && k.first != Row && old != 0) {
                // RECORD frees first.
                m.used -= space(old, t);
                words.clear();
                for (auto& s : m.zap) {
                    if (s == idx) {
                        s = 0;
                        break;
                    }
                }
            }
            // Growing 3 integers to 5 needs space(5, 1) - space(3, 1) = 8 - 6 = 2 more words;
            // shrinking gives a negative need.
            const std::int64_t need = space(n, t) - space(base, t);
            // Two words below LENGTH must stay free: the new LEXICN may reach LENGTH - 1 but not
            // pass it.
            const bool fits = 1 + m.used + need <= memdir().LENGTH - 1;
            const auto lex_before = memdir().LEXICN;
            try {
                if (record) {
                    RECORD(idx, zap ? -static_cast<std::int32_t>(n) : static_cast<std::int32_t>(n), icheck);
                } else {
                    RESYZE(idx, zap ? -static_cast<std::int32_t>(n) : static_cast<std::int32_t>(n), maxu, icheck);
                }
                ASSERT_TRUE(fits) << "op " << op;
            } catch (const StopRun& s) {
                ASSERT_FALSE(fits) << "op " << op << " " << s.what();
                ASSERT_EQ(s.routine(), "RESYZE");
                // The four lines of the message, then the stop's report
                // (after a page heading when the page is full).
                const auto& r = cap.records;
                std::size_t at = r.size();
                while (at > 0 && r[at - 1].text.rfind("UNABLE TO ALLOCATE", 0) != 0) --at;
                ASSERT_TRUE(at > 0 && at + 5 <= r.size());
                const std::size_t m0 = at - 1;
                ASSERT_EQ(r[m0].text, "UNABLE TO ALLOCATE SUFFICIENT SPACE FOR ARRAY " +
                                          std::string(m.tag[k].begin(), m.tag[k].end()));
                // The amount is the LEXICN the request would have needed, right-justified in ten
                // columns.
                ASSERT_EQ(r[m0 + 2].text, "AVAILABLE STORAGE SPACE MUST BE INCREASED TO AT LEAST " +
                                              std::string(10 - std::to_string(1 + m.used + need).size(), ' ') +
                                              std::to_string(1 + m.used + need));
                ASSERT_EQ(r.back().text, "PROGRAM TERMINATED");
                ++failures;
                // A failed request leaves the model unchanged, apart from RECORD's freeing, and
                // skips the updates below.
                cap.records.clear();
                check_all(m);
                if (::testing::Test::HasFatalFailure()) return;
                continue;
            }
            if (lex_before != memdir().LEXICN) ++changes;
            m.used += need;
            words.resize(static_cast<std::size_t>(n * words_of(t)), 0);
            // New contents in a few elements.
            if (n > 0) {
                const std::int64_t w = first_word(k);
                for (int q = 0; q < 3; ++q) {
                    const auto at = static_cast<std::size_t>(rng() % words.size());
                    // Setting the low bit keeps each value nonzero, so it cannot pass for a
                    // cleared word; these values must move with the array on later changes.
                    const auto v = static_cast<std::int32_t>(rng() | 1u);
                    words[at] = v;
                    memory().IB(static_cast<std::int32_t>(w + static_cast<std::int64_t>(at))) = v;
                }
            }
            // A zap request takes the first free slot and changes nothing when all four are taken;
            // any other request frees the array's slot.
            if (zap) {
                for (auto& s : m.zap) {
                    if (s == 0) {
                        s = idx;
                        break;
                    }
                }
            } else {
                for (auto& s : m.zap) {
                    if (s == idx) {
                        s = 0;
                        break;
                    }
                }
            }
        }
        cap.records.clear();
        SCOPED_TRACE("op " + std::to_string(op) + " kind " + std::to_string(k.first) + " index " +
                     std::to_string(k.second) + " what " + std::to_string(what));
        check_all(m);
        // check_all's ASSERTs only leave the helper, so the test stops here when one of them
        // failed.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Proves the random mix ran out of space a few times and moved LEXICN on more than a quarter
    // of the operations.
    EXPECT_GT(failures, 5);
    EXPECT_GT(changes, 1000);
    // Freeing the program arrays top first leaves the library arrays intact.
    CLEARB(1, kPrograms);
    for (std::int32_t j = 1; j <= kPrograms; ++j) {
        m.used -=
            space(static_cast<std::int64_t>(m.data[{Prog, j}].size()) / words_of(m.type[{Prog, j}]), m.type[{Prog, j}]);
        m.data[{Prog, j}].clear();
        for (auto& s : m.zap) {
            if (s == j) {
                s = 0;
                break;
            }
        }
    }
    check_all(m);
}
