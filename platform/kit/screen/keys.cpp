/*
 * Builds Key values from typed characters, PC scan codes and key-script names, and folds a Key
 * into the package's integer key code. key_from_char and key_from_scan pick the class and shift
 * bits. key_alt and key_modified map a character, or an unmodified base scan code, to its Alt,
 * Ctrl or Shift scan code and hand that to key_from_scan. key_from_name strips the modifier
 * prefixes and routes what is left to one of these. kScanCaps ties each letter and digit to the
 * scan code of its key, which is its index plus one.
 */
#include "platform/kit/screen/keys.h"

#include <array>
#include <cctype>

namespace zolm::kit {
namespace {

// Key caps by scan code 1..50 of the PC keyboard ("*" where no character).
constexpr std::string_view kScanCaps = "*1234567890-=**QWERTYUIOP[]**ASDFGHJKL;'`*\\ZXCVBNM";

bool is_function_scan(int s) { return (s >= 59 && s <= 68) || (s >= 84 && s <= 113) || (s >= 133 && s <= 140); }

// Scan codes 16..50 cover the letter rows of kScanCaps, and 120..131 are Alt-1 .. Alt-equals.
bool is_alt_scan(int s) { return (s >= 16 && s <= 50) || (s >= 120 && s <= 131); }

struct PadKey {
    std::uint8_t plain, ctrl, alt;
};
// The cursor pad: plain scan code with its Ctrl and Alt forms.
constexpr std::array<PadKey, 11> kPad = {{
    {scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp},
    {scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kCentre, 143, scan::kCentre},
    {scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn},
    {scan::kIns, scan::kCtrlIns, scan::kAltIns},
    {scan::kDel, scan::kCtrlDel, scan::kAltDel},
}};

bool iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Strips only when something is left after the prefix, so "Alt-" alone is not emptied; case is
// ignored, so "ctrl-" is stripped too.
bool strip_prefix(std::string_view& s, std::string_view prefix) {
    if (s.size() > prefix.size() && iequal(s.substr(0, prefix.size()), prefix)) {
        s.remove_prefix(prefix.size());
        return true;
    }
    return false;
}

}  // namespace

int key_code(const Key& key) {
    // F1 (class 0, scan 59) gives 259, Enter (class 4, character 13) gives 413, and Alt-Q (class
    // 64, scan 16) gives 816.
    switch (key.klass) {
        case kClassFunction:
            return 200 + key.scan;
        case kClassPrintable:
        case kClassNumeric:
        case kClassNational:
            return key.character;
        case kClassEnter:
        case kClassEditing:
        case kClassEscape:
            return 400 + (key.character != 0 ? key.character : key.scan);
        case kClassControl:
            return 600 + key.character;
        case kClassAlt:
            return 800 + key.scan;
        default:
            // A character of 200 here gives -56, as a signed byte would.
            return key.character >= 128 ? key.character - 256 : key.character;
    }
}

Key key_from_char(std::uint8_t c) {
    Key k;
    k.character = c;
    // The tests run in order, so 8, 9, 13 and 127 are taken as Backspace, Tab, Enter and
    // Ctrl-Backspace before the Ctrl-letter range 1..26 could claim them.
    if (c == 13) {
        k.klass = kClassEnter;
        k.scan = scan::kEnter;
    } else if (c == 27) {
        k.klass = kClassEscape;
        k.scan = scan::kEsc;
    } else if (c == 8 || c == 127) {  // Backspace, Ctrl-Backspace
        k.klass = kClassEditing;
        k.scan = scan::kBackspace;
        if (c == 127) k.shift = kShiftCtrl;
    } else if (c == 9) {
        k.klass = kClassEditing;
        k.scan = scan::kTab;
    } else if (c >= 1 && c <= 26) {  // Ctrl-letters; 10 is Ctrl-Enter
        k.klass = kClassControl;
        k.shift = kShiftCtrl;
        if (c == 10) {
            k.scan = scan::kEnter;
        } else {
            // Ctrl-Q (17) looks up 'Q' at index 15 and gets scan 16.
            const auto cap = kScanCaps.find(static_cast<char>('A' + c - 1));
            k.scan = static_cast<std::uint8_t>(cap + 1);
        }
    } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
        k.klass = kClassNumeric;
    } else if (c >= 32 && c < 127) {
        k.klass = kClassPrintable;
    } else if (c >= 128) {
        k.klass = kClassNational;
    } else {
        k.klass = kClassOther;
    }
    return k;
}

Key key_from_scan(std::uint8_t scan_code) {
    Key k;
    k.scan = scan_code;
    if (is_function_scan(scan_code)) {
        k.klass = kClassFunction;
    } else if (is_alt_scan(scan_code)) {
        k.klass = kClassAlt;
        k.shift = kShiftAlt;
    } else {
        k.klass = kClassEditing;
        if (scan_code == scan::kTab) k.shift = kShiftLeft;
    }
    return k;
}

std::optional<Key> key_alt(char c) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up == '*' || up == '\0') return std::nullopt;
    const auto pos = kScanCaps.find(up);
    if (pos == std::string_view::npos) return std::nullopt;
    int s = static_cast<int>(pos) + 1;
    // '1' sits at index 1, gives scan 2 and becomes 120; '=' gives 13 and becomes 131; 'q' gives
    // 16 and stays, and key_from_scan classes it Alt.
    if (s >= 2 && s <= 13) {
        s += 118;  // Alt-1 .. Alt-= have their own codes 120..131
    } else if (s < 16 || !std::isalpha(static_cast<unsigned char>(up))) {
        return std::nullopt;
    }
    return key_from_scan(static_cast<std::uint8_t>(s));
}

Key key_modified(std::uint8_t base, int modifiers) {
    const bool shift = (modifiers & 1) != 0;
    const bool alt = (modifiers & 2) != 0;
    const bool ctrl = (modifiers & 4) != 0;
    int s = base;
    if (base >= scan::kF1 && base <= scan::kF1 + 9) {
        // Alt wins over Ctrl and Ctrl over Shift when the code is picked: F1 (59) gives 104, 94 or
        // 84.
        s = alt ? base + 45 : ctrl ? base + 35 : shift ? base + 25 : base;
    } else if (base == scan::kF11 || base == scan::kF12) {
        // F11 and F12 alternate within 133..140, hence steps of 2: F12 (134) gives 136, 138 or 140
        // for Shift, Ctrl or Alt.
        s = alt ? base + 6 : ctrl ? base + 4 : shift ? base + 2 : base;
    } else {
        // The cursor pad has no Shift codes, and a base that is not in kPad keeps its own scan
        // code.
        for (const PadKey& p : kPad) {
            if (p.plain == base) s = alt ? p.alt : ctrl ? p.ctrl : p.plain;
        }
    }
    Key k = key_from_scan(static_cast<std::uint8_t>(s));
    // Every modifier pressed is recorded, even one that did not pick the code; this also replaces
    // the kShiftLeft that key_from_scan gives Tab.
    k.shift = static_cast<std::uint8_t>((shift ? kShiftLeft : 0) | (ctrl ? kShiftCtrl : 0) | (alt ? kShiftAlt : 0));
    return k;
}

std::optional<Key> key_from_name(std::string_view name) {
    int mods = 0;
    // Loops until no prefix is left, so modifiers may come in any order or repeat: "Shift-Ctrl-F1"
    // and "Ctrl-Shift-F1" both give mods 5.
    for (bool again = true; again;) {
        again = false;
        if (strip_prefix(name, "Shift-")) mods |= 1, again = true;
        if (strip_prefix(name, "Alt-")) mods |= 2, again = true;
        if (strip_prefix(name, "Ctrl-")) mods |= 4, again = true;
    }
    // A single character is taken only under Alt alone, or under Ctrl alone with a letter
    // ("Ctrl-x" gives character 24); any other set of modifiers, including none, gives nullopt.
    if (name.size() == 1) {
        const char c = name[0];
        if (mods == 2) return key_alt(c);
        if (mods == 4 && std::isalpha(static_cast<unsigned char>(c)))
            return key_from_char(static_cast<std::uint8_t>(std::toupper(c) - 'A' + 1));
        return std::nullopt;
    }
    struct Named {
        std::string_view name;
        std::uint8_t ch;    // a character key, or
        std::uint8_t scan;  // an extended key's base scan code
    };
    static constexpr std::array<Named, 20> kNames = {{
        {"Enter", 13, 0},
        {"Esc", 27, 0},
        {"Tab", 9, 0},
        {"Backspace", 8, 0},
        {"Bksp", 8, 0},
        {"Space", ' ', 0},
        {"lt", '<', 0},
        {"gt", '>', 0},
        {"Home", 0, scan::kHome},
        {"End", 0, scan::kEnd},
        {"PgUp", 0, scan::kPgUp},
        {"PgDn", 0, scan::kPgDn},
        {"Up", 0, scan::kUp},
        {"Down", 0, scan::kDown},
        {"Left", 0, scan::kLeft},
        {"Right", 0, scan::kRight},
        {"Ins", 0, scan::kIns},
        {"Del", 0, scan::kDel},
        {"F11", 0, scan::kF11},
        {"F12", 0, scan::kF12},
    }};
    for (const Named& n : kNames) {
        if (!iequal(n.name, name)) continue;
        // Extended keys accept any modifiers. Character keys accept none, or only Shift-Tab,
        // Ctrl-Enter (character 10) and Ctrl-Backspace (127).
        if (n.ch == 0) return key_modified(n.scan, mods);
        if (mods == 0) return key_from_char(n.ch);
        if (mods == 1 && n.ch == 9) return key_from_scan(scan::kTab);
        if (mods == 4 && n.ch == 13) return key_from_char(10);
        if (mods == 4 && n.ch == 8) return key_from_char(127);
        return std::nullopt;
    }
    // "F11" and "F12" matched in the table above, so only F1..F10 remain; "F0" and "F13" fall
    // through to nullopt.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 10) return key_modified(static_cast<std::uint8_t>(scan::kF1 + n - 1), mods);
    }
    return std::nullopt;
}

}  // namespace zolm::kit
