// The questions fontwiz asks, in order, and how each answer lands in the description.
// Every value is a 32-bit integer, and the product of columns and rows wraps like the
// file's character count does.
#include "wizard/dialogue.h"

#include <filesystem>
#include <string_view>

#include "fontlib/detail/wrapping.h"

namespace gridfont::wizard {

namespace {

// PNG pictures carry their own alpha; other pictures mark see-through pixels by colour.
std::string defaultModeFor(const std::string& pictureName) {
    return formatForPicture(pictureName) == "png" ? "Alpha" : "Trans";
}

class Conversation {
public:
    // showAccepted: every question ends with the value an empty answer takes, in brackets.
    Conversation(AnswerReader& answers, std::ostream& out, std::ostream* warnings, bool showAccepted)
        : answers_(answers), out_(out), warnings_(warnings), showAccepted_(showAccepted) {}

    void say(std::string_view text) { out_ << text << '\n'; }

    // withoutFallback: what an empty answer comes to later when there is no fallback
    // (shown only; the answer stays empty).
    std::string askText(std::string_view question, const std::optional<std::string>& fallback = std::nullopt,
                        std::string_view withoutFallback = {}) {
        std::string answer = textField(ask(question, fallback ? std::string_view(*fallback) : withoutFallback));
        if (answer.empty() && fallback) return *fallback;
        return answer;
    }
    std::int32_t askInteger(std::string_view question, const std::optional<std::int32_t>& fallback = std::nullopt,
                            std::int32_t withoutFallback = 0) {
        const std::string raw = ask(question, std::to_string(fallback.value_or(withoutFallback)));
        if (fallback && integerFieldText(raw).empty()) return *fallback;
        if (warnings_ != nullptr && !integerFieldText(raw).empty() && !integerFieldIsNumber(raw))
            *warnings_ << "fontwiz: warning: \"" << integerFieldText(raw)
                       << "\" is not a number; the answer counts as 0" << std::endl;
        return integerField(raw);
    }
    void warnIfMissing(const std::string& picture) {
        std::error_code error;
        if (warnings_ != nullptr && !picture.empty() && !std::filesystem::exists(picture, error))
            *warnings_ << "fontwiz: warning: the picture \"" << picture
                       << "\" does not exist here; the description names it anyway" << std::endl;
    }

private:
    std::string ask(std::string_view question, std::string_view accepted) {
        out_ << question;
        if (showAccepted_ && !accepted.empty()) out_ << " [" << accepted << ']';
        out_ << '\n';
        out_.flush();  // the question must be on screen before the wizard waits
        return answers_.next();
    }

    AnswerReader& answers_;
    std::ostream& out_;
    std::ostream* warnings_;
    bool showAccepted_;
};

}  // namespace

WizardResult runDialogue(AnswerReader& answers, std::ostream& out, bool clearScreen) {
    return runDialogue(answers, out, clearScreen, DialogueOptions{});
}

WizardResult runDialogue(AnswerReader& answers, std::ostream& out, bool clearScreen,
                         const DialogueOptions& options) {
    if (clearScreen) out << "\x1b[2J\x1b[H";
    out << options.preface;
    // Offered answers are shown with their questions; without any, the questions stay
    // exactly as they have always been written.
    Conversation talk(answers, out, options.warnings, options.defaults != nullptr);
    const DialogueDefaults none;
    const DialogueDefaults& d = options.defaults != nullptr ? *options.defaults : none;
    WizardResult result;
    GridDescription& grid = result.grid;

    result.fontName = talk.askText("Please enter the name of the font you wish to create.", d.fontName);
    grid.pictureName = talk.askText("Please enter the name of the image you wish to use as a font.", d.pictureName);
    talk.warnIfMissing(grid.pictureName);
    grid.columns = talk.askInteger("Please enter the number of columns of characters in the image.", d.columns);
    grid.rows = talk.askInteger("Please enter the number of rows of characters in the image.", d.rows);
    talk.say("There are " + std::to_string(wrap::mul(grid.rows, grid.columns)) +
             " characters in total in your font.");
    grid.depth = talk.askInteger("Please enter a colour depth (default 32 bits)", d.depth, 32);
    if (grid.depth == 0) grid.depth = 32;
    grid.modeWord = talk.askText("Please enter the default drawing mode (pset, alpha, or trans):", std::nullopt,
                                 defaultModeFor(grid.pictureName));
    grid.firstCode = talk.askInteger("What is the ASCII value of the FIRST character (recommend 32 = space)?", d.firstCode);
    grid.width = talk.askInteger("Please enter the width (in pixels) of each character.", d.width);
    grid.height = talk.askInteger("Please enter the height (in pixels) of each character.", d.height);
    talk.say("Some fonts may have a grid you don't want included.");
    talk.say("If not, enter 0 for the following two values.");
    grid.gapX = talk.askInteger("How many pixels buffer between each character horizontally?", d.gapX);
    grid.gapY = talk.askInteger("How many pixels buffer between each character vertically?", d.gapY);
    talk.say("Perhaps the first character in your font does not start at (0,0).");
    grid.left = talk.askInteger("What is the x of the leftmost edge of the grid? (0 is default)", d.left);
    grid.top = talk.askInteger("What is the y of the topmost edge of the grid? (0 is default)", d.top);

    grid.format = formatForPicture(grid.pictureName);
    if (grid.modeWord.empty()) grid.modeWord = defaultModeFor(grid.pictureName);
    out.flush();
    return result;
}

}  // namespace gridfont::wizard
