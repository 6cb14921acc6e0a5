/*
 * Manages one word-addressed workspace where named arrays are stacked from word LEXICN upward,
 * each with a two-word header holding its tag and element count. Library, program and row
 * directory entries record each array's tag, size, type and location, with the location kept in
 * units of that type's element width. workspace_startup must run first to fill the directories and
 * zero memory. RESYZE then creates, grows, shrinks or frees an array, shifts whatever lies above
 * it and corrects those locations. RECORD and CLEARB are built on RESYZE, and RETYPE on REPOIT's
 * unit conversion.
 */
#include "flib/runtime/base/workspace.h"

#include <algorithm>
#include <optional>
#include <string>

#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/services.h"
#include "flib/runtime/base/wsdetail.h"

namespace zolm {

using namespace detail;

namespace {

// Library array tags in directory order, paired by index with the type codes in kLibTypes;
// workspace_startup copies both into the directory.
constexpr Tag kLibTags[kLibraryArrays] = {
    make_tag("TITL"), make_tag("FORM"), make_tag("MDIR"), make_tag("MDTG"), make_tag("XMIS"), make_tag("XMAX"),
    make_tag("XMIN"), make_tag("VNAM"), make_tag("TNAM"), make_tag("TIND"), make_tag("PBUF"), make_tag("VUSE"),
    make_tag("SUSE"), make_tag("TEMP"), make_tag("TABL"), make_tag("LVAL"), make_tag("LNAM"), make_tag("VALS"),
    make_tag("NAMS"), make_tag("TN  "), make_tag("TRNT"), make_tag("CONS"), make_tag("TSTO"), make_tag("RBUF"),
    make_tag("FORQ"), make_tag("INTS"), make_tag("GRPV"), make_tag("FOUT"), make_tag("PPNM"), make_tag("LPNM"),
    make_tag("KEPT"), make_tag("KISS")};
// Type codes for the library arrays; RESYZE only accepts codes 1 to 4, and type_words turns a code
// into words per element.
constexpr std::int32_t kLibTypes[kLibraryArrays] = {4, 2, 1, 2, 2, 2, 2, 4, 4, 1, 4, 1, 1, 4, 1, 1,
                                                    1, 2, 4, 4, 2, 2, 2, 4, 1, 1, 1, 2, 4, 1, 1, 2};

// The run's check of the workspace after a change (BCHECK), when the run
// layer supplies it.
void workspace_check(std::int32_t id) {
    if (const auto& bcheck = services().runtime.bcheck) bcheck(id);
}

// Words taken by n elements of s words each, rounded up to a multiple of align_words(); with an
// alignment of 2, n=3 and s=1 give (3+1)/2*2 = 4.
std::int64_t round_words(std::int64_t n, std::int32_t s) {
    const std::int32_t a = align_words();
    return (n * s + a - 1) / a * a;
}

// Lists the heading and the four RESYZE arguments, then stops the run, so callers need no path
// after it.
[[noreturn]] void resyze_fault(const std::string& first, std::int32_t jindex, std::int32_t neww, std::int32_t maxu,
                               std::int32_t icheck) {
    listing_line("");
    listing_line(first);
    listing_line("");
    listing_line(std::string(" JINDEX, NEWW, MAXU, ICHECK=") + I(jindex, 10) + I(neww, 10) + I(maxu, 10) +
                 I(icheck, 10));
    stop_run("RESYZE", 1);
}

// A negative request saves jindex in the first empty JPCZAP slot; a non-negative one clears the
// first slot holding jindex. If no slot qualifies, nothing changes.
void note_zap(std::int32_t jindex, std::int32_t neww) {
    auto& slots = pczap().JPCZAP;
    const bool trace = pcunits().ndebug() > 2;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const std::string slot(1, static_cast<char>('1' + k));
        if (neww < 0 && slots[k] == 0) {
            slots[k] = jindex;
            if (trace) listing_line(std::string(" Saving  JINDEX =") + I(jindex, 4) + " in JPCZAP(" + slot + ")");
            return;
        }
        if (neww >= 0 && slots[k] == jindex) {
            slots[k] = 0;
            if (trace) listing_line(std::string(" JINDEX =") + I(jindex, 4) + "  Zeroing JPCZAP(" + slot + ")");
            return;
        }
    }
}

// Adds the word increment to every allocated array starting above word w.
void relocate_above(std::int64_t w, std::int64_t winc) {
    auto& d = memdir();
    // Locations are in element units, so the word shift is divided by each array's words per
    // element; entries with location 0 are unallocated and left alone.
    for (std::int32_t j = 1; j <= std::min(d.NLIB, kLibraryArrays); ++j) {
        auto e = library_entry(j);
        if (*e.loc != 0 && data_start(*e.loc, *e.type) > w)
            *e.loc += static_cast<std::int32_t>(winc / type_words(*e.type));
    }
    for (std::int32_t j = 1; j <= program_count(); ++j) {
        auto e = program_entry(j);
        if (*e.loc != 0 && data_start(*e.loc, *e.type) > w)
            *e.loc += static_cast<std::int32_t>(winc / type_words(*e.type));
    }
    // Row entries stop at the first index with no entry, and rows whose type has no width are
    // skipped.
    for (std::int32_t r = 1; r <= d.NMST; ++r) {
        auto e = row_entry(r);
        if (!e) break;
        if (*e->loc != 0 && type_words(*e->type) > 0 && data_start(*e->loc, *e->type) > w) {
            *e->loc += static_cast<std::int32_t>(winc / type_words(*e->type));
        }
    }
}

}  // namespace

// A restart keeps the existing LOFFST. The run stops if the program tag and type lists differ in
// length or exceed kProgramArrays, or if length is outside 1..kWorkspaceWords.
void workspace_startup(bool restart, std::int32_t length, std::span<const Tag> program_tags,
                       std::span<const std::int32_t> program_types) {
    auto& d = memdir();
    auto& p = mempgm();
    auto& m = memory();
    if (!restart) d.LOFFST = 0;
    d.NLIB = kLibraryArrays;
    for (std::int32_t j = 0; j < kLibraryArrays; ++j) {
        d.MEMTGS[static_cast<std::size_t>(j)] = kLibTags[j];
        d.MEMSZS[static_cast<std::size_t>(j)] = 0;
        d.LOC[static_cast<std::size_t>(j)] = 0;
        d.MEMTPS[static_cast<std::size_t>(j)] = kLibTypes[j];
    }
    d.MAXR = 100;
    d.NCOL = 4;
    d.NMST = 0;
    const auto count = static_cast<std::int32_t>(std::min(program_tags.size(), program_types.size()));
    if (count > kProgramArrays || program_tags.size() != program_types.size()) stop_run("SETUPS", 1);
    p = MEMPGM{};
    p.MEMLOC[0] = count;
    for (std::int32_t j = 0; j < count; ++j) {
        p.MEMTGP[static_cast<std::size_t>(j)] = program_tags[static_cast<std::size_t>(j)];
        p.MEMTPP[static_cast<std::size_t>(j)] = program_types[static_cast<std::size_t>(j)];
    }
    pczap() = PCZAP{};
    if (length <= 0 || length > kWorkspaceWords) stop_run("SETUPS", 1);
    // Two type-2 elements' worth of words are held back from the usable LENGTH; LEXICN starts at
    // 1, the first free word.
    d.LENGTH = length - 2 * type_words(2);
    if (d.LOFFST < 0 || d.LOFFST + d.LENGTH > MEMORY::kLast) stop_run("SETUPS", 1);
    d.LEXICN = 1;
    // RESYZE never clears a new array, so new arrays start with whatever the free space holds;
    // zeroing everything here makes that space start at zero.
    m.words.fill(0);
    m.IB(-1) = length;
    m.set_RB(0, kGuardValue);
}

// Sets array jindex to |neww| elements: negative jindex picks the library table, positive the
// program table, and negative icheck the row table. A size of 0 frees the array and its header. A
// negative neww also saves jindex through note_zap.
void RESYZE(std::int32_t jindex, std::int32_t neww, std::int32_t maxu, std::int32_t icheck) {
    auto& d = memdir();
    auto& u = pcunits();
    auto& m = memory();
    const bool checks = u.ndebug() > 1 && icheck != 3;
    const std::int32_t sign = jindex < 0 ? -1 : 1;
    const std::int64_t aj = jindex < 0 ? -static_cast<std::int64_t>(jindex) : jindex;
    // With debugging above 1 and icheck not 3, the workspace is checked before and after with
    // codes sign*(10*|jindex|+1) and +2; jindex -7 gives -71 and -72.
    if (checks) workspace_check(static_cast<std::int32_t>(sign * (10 * aj + 1)));

    // The table the array comes from: its row, program or library entry.
    const TableKind kind = icheck < 0 ? TableKind::Row : jindex > 0 ? TableKind::Program : TableKind::Library;
    auto entry = find_entry(kind, aj);
    if (!entry) resyze_fault(" *** PROGRAM ERROR --- RESYZE INDEX OUT OF RANGE", jindex, neww, maxu, icheck);
    const Tag tag = entry->tag;
    const std::int32_t oldloc = *entry->loc;
    const std::int32_t oldsize = *entry->size;
    const std::int32_t type = *entry->type;
    const std::int64_t anew = neww < 0 ? -static_cast<std::int64_t>(neww) : neww;
    // Freeing clears the location first, so relocate_above below does not move this entry.
    if (anew == 0) *entry->loc = 0;
    if (type < 1 || type > 4) {
        resyze_fault(std::string(" *** PROGRAM ERROR --- RESYZE INVALID TYPE ...") + I(type, 4), jindex, neww, maxu,
                     icheck);
    }
    const std::int32_t s = type_words(type);

    // bound caps the clearing loop on a shrink: the old size, or max(maxu, new size) when maxu is
    // given.
    std::int64_t bound = maxu >= 0 ? std::max<std::int64_t>(maxu, anew) : oldsize;
    if (anew > oldsize) bound = oldsize;
    const std::int64_t einc = anew - oldsize;
    // winc is the change in words, including the two header words when an array appears or
    // disappears; with s=2 and an alignment of 2, creating 3 elements gives 6+2 = 8.
    std::int64_t winc = round_words(anew, s) - round_words(oldsize, s);
    if (oldsize == 0 && anew > 0) winc += 2;
    if (oldsize > 0 && anew == 0) winc -= 2;

    auto& p = mempgm();
    if (u.ndebug() > 2) {
        listing_line("");
        listing_line("  LENGTH OFFSET LEXICN NDX LOCATN OLDSIZ NEWSIZ INCREM TYP TAG  MAXU NZROD NZERO");
        listing_line(std::string(" ") + I(d.LENGTH, 7) + I(d.LOFFST, 7) + I(d.LEXICN, 7) + I(jindex, 4) + I(oldloc, 7) +
                     I(oldsize, 7) + I(neww, 7) + I64(einc, 7) + I(type, 3) + " " + tag_text(tag) + I(maxu, 6) +
                     I(p.NZROD, 6) + I(p.NZERO_, 6));
    }

    // The request is refused when the next free word would pass LENGTH-1; the message reports
    // LEXICN+winc as the space needed.
    if (d.LEXICN + winc > d.LENGTH - 1) {
        listing_line(std::string(" UNABLE TO ALLOCATE SUFFICIENT SPACE FOR ARRAY ") + tag_text(tag));
        listing_line(std::string(" THE AMOUNT OF SPACE REQUESTED IS ") + I64(winc, 10) + " INTEGER WORDS.");
        listing_line(std::string(" AVAILABLE STORAGE SPACE MUST BE INCREASED TO AT LEAST ") + I64(d.LEXICN + winc, 10));
        listing_line(d.LOFFST != 0 ? " OBTAIN MORE SPACE SIMPLY BY INCREASING REGION REQUEST"
                                   : " SEE APPENDIX A OF ZOLM MANUAL.");
        stop_run("RESYZE", 1);
    }

    if (anew != oldsize) {
        const std::int64_t used_end = static_cast<std::int64_t>(d.LOFFST) + d.LEXICN;
        bool was_last = true;
        std::int64_t w = 0;
        // A new array always goes at the end of used space, so nothing needs moving; its location
        // is the element index (w-1)/s+1 of the first data word.
        if (oldsize == 0) {
            const std::int64_t hdr = used_end;
            m.set_chars(static_cast<std::int32_t>(hdr), tag);
            m.IB(static_cast<std::int32_t>(hdr + 1)) = static_cast<std::int32_t>(anew);
            *entry->loc = static_cast<std::int32_t>((hdr + 2 - 1) / s + 1);
            w = hdr + 2;
        } else {
            // An existing array counts as last only if its rounded end equals the used end;
            // otherwise the words from that end up to the used end are shifted by winc.
            w = data_start(oldloc, type);
            const std::int64_t e = w + round_words(oldsize, s);
            was_last = e == used_end;
            // A header below word 1 or an end past the used end means the directory is damaged, so
            // the run stops.
            if (w - 2 < 1 || e > used_end) stop_run("RESYZE", 1);
            if (winc != 0 && !was_last) {
                MOVEIB(static_cast<std::int32_t>(winc), m.from_word1(), static_cast<std::int32_t>(e),
                       static_cast<std::int32_t>(used_end));
            }
            // On a shrink, words from the new used end up to the bound are zeroed. When tracing,
            // NZROD counts them and NZERO_ counts those already zero. Padding after the last kept
            // element is also cleared.
            if (einc < 0) {
                const std::int64_t from = used_end + winc;
                const std::int64_t to = std::min(w + bound * s - 1, e - 1);
                for (std::int64_t k = from; k <= to; ++k) {
                    auto& word = m.IB(static_cast<std::int32_t>(k));
                    if (u.ndebug() > 2) {
                        ++p.NZROD;
                        if (word == 0) ++p.NZERO_;
                    }
                    word = 0;
                }
                if (anew > 0) {
                    for (std::int64_t k = w + anew * s; k < w + round_words(anew, s); ++k) {
                        m.IB(static_cast<std::int32_t>(k)) = 0;
                    }
                }
            }
            if (anew > 0) m.IB(static_cast<std::int32_t>(w - 1)) = static_cast<std::int32_t>(anew);
        }
        // Arrays above this one shifted by winc, so their locations follow.
        if (!was_last) relocate_above(w, winc);
        d.LEXICN += static_cast<std::int32_t>(winc);
        // The high-water mark rises only on a positive request that does not shrink.
        if (neww > 0 && anew >= oldsize) u.high_water() = std::max(u.high_water(), d.LEXICN - 1);
        // The row may have moved with the secondary directory.
        auto again = find_entry(kind, aj);
        if (!again) stop_run("RESYZE", 1);
        *again->size = static_cast<std::int32_t>(anew);
        // A new array's location is written again on the re-found entry, since the first write may
        // have gone to a moved row.
        if (oldsize == 0) *again->loc = static_cast<std::int32_t>((w - 1) / s + 1);
    }

    note_zap(jindex, neww);
    if (checks) workspace_check(static_cast<std::int32_t>(sign * (10 * aj + 2)));
}

// Gives jindex a fresh allocation of |neww| elements. A non-empty program or library array is
// freed first, so the new one lands at the end of used space. Row requests (icheck < 0) skip the
// size lookup and the freeing.
void RECORD(std::int32_t jindex, std::int32_t neww, std::int32_t icheck) {
    const bool trace = pcunits().ndebug() > 2;
    if (trace) {
        listing_line("");
        listing_line(" =====RECORD");
    }
    const std::int32_t current = icheck < 0 ? 0 : IVSIZE(jindex);
    if (current != 0) {
        if (trace) {
            listing_line("");
            listing_line(" ********* RECORD WARNING ---- CURRENT LENGTH NOT ZERO");
            listing_line("");
            listing_line("");
        }
        RESYZE(jindex, 0, -1, icheck);
    }
    RESYZE(jindex, neww, -1, icheck);
}

// Frees each allocated program array with an index in first..last, clamped to 1..program_count(),
// always taking the one whose data starts highest. The first call passes icheck 1 and later calls
// pass 2.
void CLEARB(std::int32_t first, std::int32_t last) {
    const std::int32_t lo = std::max(first, 1);
    const std::int32_t hi = std::min(last, program_count());
    std::int32_t icheck = 1;
    while (true) {
        std::int32_t best = 0;
        std::int64_t best_w = -1;
        for (std::int32_t j = lo; j <= hi; ++j) {
            auto e = program_entry(j);
            if (*e.size == 0 || *e.loc == 0 || type_words(*e.type) == 0) continue;
            const std::int64_t w = data_start(*e.loc, *e.type);
            if (w > best_w) {
                best_w = w;
                best = j;
            }
        }
        if (best == 0) return;
        RESYZE(best, 0, -1, icheck);
        icheck = 2;
    }
}

// Negative j names a library array, positive a program array; an index with no entry gives 0.
// IVSIZE and IVTYPE select the same way.
std::int32_t IVLOC(std::int32_t j) {
    auto e = find_entry(j < 0 ? TableKind::Library : TableKind::Program, j < 0 ? -static_cast<std::int64_t>(j) : j);
    return e ? *e->loc : 0;
}

std::int32_t IVSIZE(std::int32_t j) {
    auto e = find_entry(j < 0 ? TableKind::Library : TableKind::Program, j < 0 ? -static_cast<std::int64_t>(j) : j);
    return e ? *e->size : 0;
}

std::int32_t IVTYPE(std::int32_t j) {
    auto e = find_entry(j < 0 ? TableKind::Library : TableKind::Program, j < 0 ? -static_cast<std::int64_t>(j) : j);
    return e ? *e->type : 0;
}

// Changes the type of array ind, converting its location as a pointer and its size as a length,
// then rewrites the header size word. The same type does nothing, and an unknown index stops with
// the RESYZE message.
void RETYPE(std::int32_t ind, std::int32_t ntype) {
    auto e =
        find_entry(ind < 0 ? TableKind::Library : TableKind::Program, ind < 0 ? -static_cast<std::int64_t>(ind) : ind);
    if (!e) resyze_fault(" *** PROGRAM ERROR --- RESYZE INDEX OUT OF RANGE", ind, ntype, 0, 0);
    const std::int32_t otype = *e->type;
    if (otype == ntype) return;
    const std::int32_t oloc = *e->loc;
    const std::int32_t olen = *e->size;
    std::int32_t nloc = oloc;
    std::int32_t nlen = olen;
    if (oloc != 0) nloc = REPOIT(oloc, otype, ntype);
    // The negative type makes REPOIT treat the value as a length and round up.
    if (olen != 0) nlen = REPOIT(olen, -otype, ntype);
    *e->type = ntype;
    *e->loc = nloc;
    *e->size = nlen;
    if (olen != 0 && nloc != 0) {
        const std::int64_t w = data_start(nloc, ntype);
        if (w < 2 || w > MEMORY::kLast) stop_run("RETYPE", 1);  // a damaged table
        memory().IB(static_cast<std::int32_t>(w - 1)) = nlen;
    }
    if (pcunits().ndebug() > 2) {
        listing_line(std::string(" ===RETYPE IND,OTYPE,NTYPE,OLOC,NLOC,OLEN,NLEN=") + I(ind, 8) + I(otype, 8) +
                     I(ntype, 8) + I(oloc, 8) + I(nloc, 8) + I(olen, 8) + I(nlen, 8));
    }
}

// Converts element index loc from width type_words(|oldtyp|) to width type_words(newtyp). A
// positive oldtyp must round-trip exactly: with widths 1 and 2, loc 5 gives (4*1)/2+1 = 3 and maps
// back to 5. Loc 4 gives 2, which maps back to 3 and stops the run. A negative oldtyp converts a
// length, rounding up: 5 becomes (5+1)/2 = 3.
std::int32_t REPOIT(std::int32_t loc, std::int32_t oldtyp, std::int32_t newtyp) {
    const std::int32_t aold = oldtyp < 0 ? -oldtyp : oldtyp;
    // Equal types return loc unchanged, lengths included.
    if (aold == newtyp) return loc;
    const std::int64_t so = type_words(aold);
    const std::int64_t sn = type_words(newtyp);
    if (so > 0 && sn > 0 && oldtyp < 0) return static_cast<std::int32_t>((loc * so + sn - 1) / sn);
    std::int64_t result = 0;
    std::int64_t mcheck = 0;
    if (so > 0 && sn > 0) {
        result = (static_cast<std::int64_t>(loc) - 1) * so / sn + 1;
        mcheck = (result - 1) * sn / so + 1;
        if (mcheck == loc) return static_cast<std::int32_t>(result);
    }
    listing_line("");
    listing_line(" *** PROGRAM ERROR --- BAD POINTER CONVERSION REQUEST");
    listing_line("");
    listing_line(std::string(" LOC, OLDTYP, NEWTYP, REPOIT, MCHECK=") + I(loc, 8) + I(oldtyp, 8) + I(newtyp, 8) +
                 I64(result, 8) + I64(mcheck, 8));
    stop_run("REPOIT", 900);
}

// Largest count of w-word elements that fits in the free space plus x words, after two header
// words and one alignment unit for each of n arrays. LENGTH 1000, LEXICN 101, n 2, align 2, x 0
// and w 1 give 891. A non-positive result is reported, raises debugging to at least 3, calls
// getser when set, and is still returned.
std::int32_t MXLNTH(std::int32_t n, std::int32_t w, std::int32_t x) {
    const auto& d = memdir();
    std::int64_t result = 0;
    if (w > 0) {
        result =
            (static_cast<std::int64_t>(d.LENGTH) - d.LEXICN + x - static_cast<std::int64_t>(n) * (2 + align_words())) /
            w;
    }
    if (result <= 0) {
        listing_line("");
        listing_line("");
        listing_line("");
        listing_line(" INSUFFICIENT SPACE OR PROGRAM ERROR.");
        auto& u = pcunits();
        u.ndebug() = std::max(u.ndebug(), 3);
        if (const auto& getser = services().runtime.getser) getser(3);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(result, INT32_MIN, INT32_MAX));
}

// Ceiling of n/k with k forced to at least 1; n 7 and k 2 give 4.
std::int32_t NWORDZ(std::int32_t n, std::int32_t k) {
    if (k < 1) k = 1;
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) - 1) / k + 1);
}

}  // namespace zolm
