// Format bytes, label prefixes and records of the Lotus worksheets.
#include "convert/filters/lotus_format.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zolm::filters {

namespace {

// Class flags for bits 4 to 6 of a format byte, classes 0 to 4; classes 5 and 6 set no class flag,
// and both encoders choose only these five classes or class 7.
constexpr std::uint32_t kClassFlags[5] = {kFmtFixed, kFmtScientific, kFmtCurrency, kFmtPercent, kFmtComma};

// Flags of a class-7 special format; release 3 differs for 13 to 15.
std::uint32_t SpecialFlags(int special, bool release3) {
    switch (special) {
        case 0:
            return kFmtBar;
        case 1:
            return kFmtGeneral;
        case 3:
            return kFmtDateDM;
        case 4:
            return kFmtDateMY;
        case 5:
            return kFmtText;
        case 6:
            return kFmtHidden;
        case 7:
        case 8:
            return kFmtDateTime;
        case 11:
        case 12:
            return kFmtTimeHMS;
        // In release 1 and 2 special 13 reads as text; special 14 sets no flag in either release,
        // leaving only what bit 7 gives.
        case 13:
            return release3 ? 0u : std::uint32_t{kFmtText};
        case 14:
            return 0;
        case 15:
            return release3 ? std::uint32_t{kFmtDefault} : 0u;
        default:
            return kFmtDateDMY;  // 2, 9, 10
    }
}

// Bit 7 clear means unprotected, bits 4 to 6 give the class, and the low four bits give the
// decimals or, in class 7, the special code. For example, 0x72 gives unprotected kFmtDateDMY with
// 0 decimals in release 1 and 2.
LotusFormat Decode(std::uint8_t b, bool release3) {
    LotusFormat f;
    if (!(b & 0x80)) f.flags |= kFmtUnprotected;
    const int cls = (b >> 4) & 7, low = b & 0x0F;
    if (cls == 7) {
        f.flags |= SpecialFlags(low, release3);
        // Release 3 gives its special formats 2 decimals; they do not make
        // the cell a fixed-decimals one (a date stays a date when written back).
        f.decimals = release3 ? 2 : 0;
        return f;
    }
    if (cls < 5) f.flags |= kClassFlags[cls];
    f.decimals = low;
    // Decimals make any class fixed too: 0xA2 gives kFmtCurrency plus kFmtFixed with 2 decimals,
    // while 0xA0 gives kFmtCurrency alone.
    if (f.decimals != 0) f.flags |= kFmtFixed;
    return f;
}

// The first matching flag wins, and specials that share a flag come back as one code: 8 returns as
// 7, 12 as 11, and 9 and 10 as 2.
int SpecialOf(std::uint32_t flags) {
    if (flags & kFmtBar) return 0;
    if (flags & kFmtDateTime) return 7;
    if (flags & kFmtDateDMY) return 2;
    if (flags & kFmtDateDM) return 3;
    if (flags & kFmtDateMY) return 4;
    if (flags & kFmtTimeHMS) return 11;
    if (flags & kFmtText) return 5;
    if (flags & kFmtHidden) return 6;
    if (!(flags & kFmtDefault)) return 1;
    return 15;
}

// Classes below 5 keep only the low four bits of decimals, so 17 encodes as 1. Protected currency
// with 2 decimals gives 0x80 | 0x20 | 2 = 0xA2.
std::uint8_t Encode(int cls, std::uint32_t flags, int decimals) {
    std::uint8_t b = (flags & kFmtUnprotected) ? 0 : 0x80;
    b = static_cast<std::uint8_t>(b | (cls << 4));
    if (cls < 5) b = static_cast<std::uint8_t>(b | (decimals & 0x0F));
    else b = static_cast<std::uint8_t>(b | SpecialOf(flags));
    return b;
}

}  // namespace

LotusFormat LotusDecodeFormat(std::uint8_t byte) { return Decode(byte, false); }
LotusFormat Wk3DecodeFormat(std::uint8_t byte) { return Decode(byte, true); }

// No class flag means class 7. A cell with both kFmtFixed and kFmtCurrency, as 0xA2 decodes, is
// written as class 0, 0x82.
std::uint8_t LotusEncodeFormat(std::uint32_t flags, int decimals) {
    int cls = 7;
    if (flags & kFmtFixed) cls = 0;
    else if (flags & kFmtScientific) cls = 1;
    else if (flags & kFmtCurrency) cls = 2;
    else if (flags & kFmtPercent) cls = 3;
    else if (flags & kFmtComma) cls = 4;
    return Encode(cls, flags, decimals);
}

// The same cell is written here as class 2, 0xA2, since fixed is tested last.
std::uint8_t Wk3EncodeFormat(std::uint32_t flags, int decimals) {
    int cls = 7;
    if (flags & kFmtScientific) cls = 1;
    else if (flags & kFmtCurrency) cls = 2;
    else if (flags & kFmtPercent) cls = 3;
    else if (flags & kFmtComma) cls = 4;
    else if (flags & kFmtFixed) cls = 0;
    return Encode(cls, flags, decimals);
}

std::uint32_t LotusPrefixFlags(char prefix) {
    switch (prefix) {
        case '"':
            return kFmtAlignRight;
        case '\\':
            return kFmtRepeat;
        case '^':
            return kFmtCentred;
        default:
            return kFmtAlignLeft;
    }
}

// Left wins when several alignment flags are set, and a cell with no alignment flag also gets the
// apostrophe.
char LotusPrefixOf(std::uint32_t flags) {
    if (flags & kFmtAlignLeft) return '\'';
    if (flags & kFmtAlignRight) return '"';
    if (flags & kFmtCentred) return '^';
    if (flags & kFmtRepeat) return '\\';
    return '\'';
}

// Builds the value from eight little-endian bytes whatever the host's byte order; callers check
// the body size so that eight bytes follow p.
double LotusGetDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Low byte first; bits above 16 are dropped, so 0x12345 goes out as 0x45, 0x23.
void LotusPut16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void LotusPutDouble(std::vector<std::uint8_t>& out, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The offset is taken before the header so that rec.offset names the record's start, for messages
// and for seeking back. A failed header read is End only when no byte came, and Cut when one to
// three did.
LotusNext LotusReadRecord(DFileFileObject* file, LotusRecord& rec) {
    std::uint8_t head[4];
    std::int64_t got = 0;
    DFileFileTell(file, &rec.offset);
    if (!DFileFileRead(file, head, 4, &got)) return got == 0 ? LotusNext::End : LotusNext::Cut;
    rec.type = LotusGet16(head);
    rec.length = LotusGet16(head + 2);
    if (rec.length >= kLotusMaxRecord) {
        DFileError(kErrRecordLong);
        return LotusNext::TooLong;
    }
    rec.body.assign(rec.length, 0);
    if (rec.length > 0 && !DFileFileRead(file, rec.body.data(), rec.length, &got)) return LotusNext::Cut;
    return LotusNext::Record;
}

int LotusStopped(DFileHandle* h, LotusNext next, const LotusRecord& rec) {
    if (next == LotusNext::Cut) {
        // The record's header or its length says more bytes follow: the
        // file is cut, not ended.
        h->cutShort = "the file ends inside the record that begins at byte " + std::to_string(rec.offset);
        DFileReadNote(h, kit::ReadUnit::byte, rec.offset, "the file ends inside a record");
    } else if (next == LotusNext::TooLong) {
        DFileErrorPlace(h, kit::ReadUnit::byte, rec.offset,
                        "record of " + std::to_string(rec.length) + " bytes is too long; reading stopped");
    }
    return 1;
}

int LotusPassword(DFileHandle* h, const LotusRecord& rec) {
    return DFileReadError(h, kErrPassword, kit::ReadUnit::byte, rec.offset, "the file is protected by a password");
}

// Header and body form one buffer for a single write, and only a result of 1 counts as success.
bool LotusWriteRecord(DFileFileObject* file, unsigned type, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(body.size() + 4);
    LotusPut16(bytes, type);
    LotusPut16(bytes, static_cast<unsigned>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return DFileWriteBytes(file, bytes.data(), static_cast<std::int64_t>(bytes.size())) == 1;
}

// columnsOffered also counts cells that the WKS reader's Store left out, so the width checked is
// the sheet's as read, not only what was stored; 256 passes and 257 is refused.
int LotusCheckColumns(DFileHandle* h) {
    constexpr std::uint32_t kWorksheetColumns = 256;
    const std::uint32_t wanted = std::max(h->columns, h->columnsOffered);
    if (wanted <= kWorksheetColumns) return 1;
    // The store refuses cells past its own 256 columns, so the sheet's true
    // width is not known; only that it is more.
    DFileNote("the worksheet holds at most " + std::to_string(kWorksheetColumns) +
              " columns (A to IV), the sheet has more: nothing was written");
    return DFileError(kErrColumn);
}

}  // namespace zolm::filters
