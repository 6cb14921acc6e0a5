/*
 * Writes the GROUP paragraph's error, warning and note lines to the listing. Most messages go
 * through write, which records that an error was written, reserves the lines plus one and writes a
 * blank line before them. The warnings then call GETSER(1). cut_order, old_names_repeated,
 * stack_duplicates and one_grouping_variable go through instr_message instead. Names are shown as
 * 8-character fields by f8, or unpadded by name_view.
 */
#include "flib/instructions/paragraphs/ingrp_msg.h"

#include <initializer_list>
#include <string_view>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/listing.h"

namespace zolm::grpmsg {

namespace {

// The number is right-aligned in w columns, and a number too wide is shown as w asterisks. I(7, 5)
// gives "    7", and I(12345, 3) gives "***".
std::string I(std::int32_t v, std::size_t w) {
    std::string s = std::to_string(v);
    if (s.size() > w) return std::string(w, '*');
    return std::string(w - s.size(), ' ') + s;
}

// These indents line continuation lines up under the text after the message heading.
const std::string b16(16, ' '), b17(17, ' '), b18(18, ' ');

// Every message written here is headed ERROR: the run's exit code says so
// also where the paragraph goes on.
void write(std::initializer_list<std::string> lines) {
    note_error_written();
    // One more line is reserved than the message has, for the blank line written first.
    LINUP(static_cast<std::int32_t>(lines.size()) + 1, 0);
    listing_line("");
    for (const auto& l : lines) listing_line(l);
}

}  // namespace

std::string f8(const Name8& n) {
    std::string s(n.begin(), n.end());
    // NULs become blanks, so a short name still fills eight columns and the text after it stays
    // aligned.
    for (char& c : s) {
        if (c == '\0') c = ' ';
    }
    return s;
}

void space(const Name8& para) {
    write({" *** ERROR   *** INSUFFICIENT SPACE FOR STORING " + f8(para) + " INFORMATION."});
}

void subscript(const Name8& cmd, const Name8& para) {
    write({" *** ERROR   *** SUBSCRIPT FOR " + f8(cmd) + " IN PARAGRAPH " + f8(para) + " MUST BE STATED."});
}

void component_count(const Name8& var, const Name8& para, std::int32_t count) {
    // The count takes five columns. The limit is printed through I(5, 2), which gives " 5".
    write({" *** ERROR   *** STACK VARIABLE " + f8(var) + " IN PARAGRAPH " + f8(para) + " HAS" + I(count, 5),
           b16 + " COMPONENT VARIABLES.  IT SHOULD HAVE AT LEAST 2" + " AND AT MOST" + I(5, 2) + "."});
}

void component_order(const Name8& para, const Name8& comp, const Name8& var) {
    write({" *** ERROR   *** IN THE " + f8(para) + " PARAGRAPH,",
           b17 + "COMPONENT " + f8(comp) + " OF STACK VARIABLE " + f8(var) + " IS A STACK",
           b17 + "VARIABLE WHICH DOES NOT PRECEDE IT IN THE VARIABLE LIST."});
}

void few_categories(const Name8& para, const Name8& comp, const Name8& var) {
    write({" *** ERROR   *** IN THE " + f8(para) + " PARAGRAPH, VARIABLE " + f8(comp) + ", WHICH",
           b17 + "IS A COMPONENT OF STACK VARIABLE " + f8(var) + ", HAS AT MOST ONE", b17 + "GROUP DEFINED."});
}

void alpha_alike(const Name8& cmd, const Name8& para, const Name8& a, const Name8& b) {
    // Only the command name's first five characters appear, as "IN THE xxxxx SENTENCE".
    write({" ***  ERROR  *** IN THE " + f8(cmd).substr(0, 5) + " SENTENCE OF THE " + f8(para) + " PARAGRAPH,",
           b17 + "THE FIRST FOUR CHARACTERS OF THE NAMES " + f8(a) + " AND " + f8(b), b17 + "ARE IDENTICAL."});
}

void values_twice(const Name8& para, const Name8& var) {
    write({" *** ERROR   *** " + f8(para) + " VALUES ARE STATED TWICE FOR VARIABLE " + f8(var)});
}

void code_twice(const Name8& cmd, const Name8& para, const Name8& var, float code) {
    write(
        {" *** ERROR   *** IN THE " + f8(cmd).substr(0, 5) + " SENTENCE OF THE " + f8(para) + " PARAGRAPH,",
         b17 + "THE CODE " + value_text(code) + " IS STATED TWICE FOR VARIABLE " + std::string(name_view(var)) + "."});
}

void cut_order(const Name8& cmd, const Name8& para, const Name8& var) {
    LINUP(4, 0);
    // This is written as a note through instr_message, not through write, so it does not record an
    // error written.
    instr_message(-1, {"IN THE " + f8(cmd).substr(0, 5) + " SENTENCE OF THE " + f8(para) + " PARAGRAPH,",
                       "THE CUTPOINTS OF VARIABLE " + std::string(name_view(var)) + " ARE NOT IN ASCENDING ORDER.",
                       "A VALUE GOES TO THE CATEGORY OF THE SMALLEST CUTPOINT AT OR ABOVE IT."});
}

void names_twice(const Name8& para, const Name8& var) {
    write({" *** ERROR   *** " + f8(para) + " NAMES ARE STATED TWICE FOR VARIABLE " + f8(var)});
}

void category_count(std::int32_t categories, std::int32_t names, const Name8& var, const Name8& para) {
    write({" *** ERROR   *** THE NUMBER OF CATEGORIES (=" + I(categories, 5) + ")",
           b16 + " IS NOT THE SAME AS THE NUMBER OF NAMES (=" + I(names, 5) + ")",
           b16 + " FOR VARIABLE " + f8(var) + " IN PARAGRAPH " + f8(para)});
}

void old_names_repeated(const Name8& var) {
    instr_message(3, {"USE CODES OR CUTPOINTS TO DEFINE CATEGORIES FOR THE VARIABLE"});
    // The variable's name goes on a line of its own, indented 17, between the two parts of the
    // message, with one line reserved for it.
    LINUP(1, 0);
    listing_line(b17 + f8(var) + ".");
    instr_message(0, {"THIS IS NECESSARY WHEN OLD CATEGORY NAMES ARE REPEATED."});
}

void stack_duplicates(const Name8& var) {
    instr_message(3, {"DUPLICATE GROUP NAMES WERE SPECIFIED FOR STACK VARIABLE"});
    LINUP(1, 0);
    // No GETSER call follows this message, unlike the warnings written through write.
    listing_line(b17 + f8(var) + ".");
}

void stack_ignored(const Name8& cmd, const Name8& para, const Name8& var) {
    write({" *** WARNING *** " + f8(cmd) + " " + f8(para) + " INFORMATION IS IGNORED FOR STACK",
           b18 + "VARIABLE " + f8(var) + "."});
    GETSER(1);
}

void component_repeated(const Name8& para, const Name8& comp, const Name8& var) {
    write({" *** WARNING *** IN THE " + f8(para) + " PARAGRAPH, VARIABLE " + f8(comp) + "APPEARS",
           b17 + "MORE THAN ONCE AS A COMPONENT OF STACK VARIABLE " + f8(var)});
    GETSER(1);
}

void alpha_format(const Name8& var, const Name8& para) {
    write({" *** WARNING *** F-FORMAT WILL BE USED IN PRINTING VALUES OF",
           b17 + "VARIABLE " + f8(var) + ", WHICH IS SPECIFIED AFTER THE ALPHA COMMAND",
           b17 + "IN THE " + f8(para) + " PARAGRAPH.  USE THE FIELD COMMAND IN THE",
           b17 + "PRINT PARAGRAPH TO OVERRIDE."});
    GETSER(1);
}

void one_grouping_variable() {
    // Only instr_message writes this message; it does not call GETSER.
    instr_message(1, {"THIS PROGRAM ACCEPTS ONLY ONE GROUPING VARIABLE.  OTHERS WILL BE IGNORED."});
}

}  // namespace zolm::grpmsg
