// The wizard's conversation: the questions in their fixed order, read through an
// AnswerReader, and the grid description they add up to (format and default drawing
// mode filled in). Writes only to the stream it is given, so it runs the same on a
// console, through a pipe or in a test.
#pragma once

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

}  // namespace gridfont::wizard
