// The wizard's conversation: the questions in their fixed order, read through an
// AnswerReader, and the grid description they add up to (format and default drawing
// mode filled in). Writes only to the stream it is given, so it runs the same on a
// console, through a pipe or in a test.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "fontlib/detail/description_format.h"
#include "wizard/answers.h"

namespace gridfont::wizard {

struct WizardResult {
    std::string fontName;  // the file to write, exactly as answered
    GridDescription grid;
};

// clearScreen: start by clearing the console (only sensible when out is a terminal).
WizardResult runDialogue(AnswerReader& answers, std::ostream& out, bool clearScreen);

// Answers that an empty answer (Enter alone) takes; questions without one keep today's
// rule (empty is 0 or empty text). A typed answer always counts as typed. With defaults,
// every question ends with the value Enter takes in brackets ("... of each character.
// [16]"; the mode as the picture's format sets it, the depth 32 when none is offered), and
// a text question whose Enter gives nothing shows none; without them the questions are
// exactly as they have always been.
struct DialogueDefaults {
    std::optional<std::string> fontName, pictureName;
    std::optional<std::int32_t> columns, rows, depth, firstCode, width, height, gapX, gapY, left, top;
};

struct DialogueOptions {
    const DialogueDefaults* defaults = nullptr;
    // Where warnings go ("fontwiz: warning: ..."): an integer answer that is not a number,
    // a picture that does not exist. Null: no warnings. The questions are the same either way.
    std::ostream* warnings = nullptr;
    // Printed after the console is cleared and before the first question (what was found
    // in a picture); empty: nothing.
    std::string preface;
};

WizardResult runDialogue(AnswerReader& answers, std::ostream& out, bool clearScreen,
                         const DialogueOptions& options);

}  // namespace gridfont::wizard
