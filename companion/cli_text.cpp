/*
 * Puts CLI11's help labels and parse errors into the user's language. The labels are set once on
 * the formatter, while an error is translated when it is reported: its finished English sentence
 * is matched whole against known patterns, and the words caught by the groups are carried over
 * into the translated one.
 */
#include "companion/cli_text.h"

#include <regex>

#include "core/user_text.h"

namespace {

// The option named in an error, in whichever command was being parsed.
const CLI::Option* FindOption(const CLI::App* app, const std::string& name) {
  // The subcommands that were parsed are searched first, at every depth, so an option of the
  // command in use wins over one of the same name further up. The result is null when no level has
  // it.
  for (const CLI::App* command : app->get_subcommands())
    if (const CLI::Option* option = FindOption(command, name)) return option;
  return app->get_option_no_throw(name);
}

// CLI11's sentence as the companion says it; a sentence it has no pattern for
// stays as CLI11 wrote it.
std::string ErrorSentence(const CLI::App* app, const std::string& what) {
  std::smatch m;
  if (what == "A subcommand is required") return Say("a command is required");
  if (std::regex_match(what, m, std::regex("(\\S+) is required")))
    return Say("{} is required", m.str(1));
  if (std::regex_match(what, m, std::regex("(\\S+): \\d+ required \\S+ missing")))
    return Say("{} needs a value", m.str(1));
  if (std::regex_match(what, m,
                       std::regex("The following arguments? (?:was|were) not expected: (.*)")))
    return Say("not expected: {}", m.str(1));
  if (std::regex_match(what, m, std::regex("Could not convert: (\\S+) = (.*)")))
    return Say("{}: expected whole numbers, found '{}'", m.str(1), m.str(2));
  if (std::regex_match(what, m, std::regex("(\\S+): Value (.*) not in range .*"))) {
    const CLI::Option* option = FindOption(app, m.str(1));
    // The type name tells which bound was broken: INT:POSITIVE asks for 1 or more. An option that
    // was not found falls to the wording for 0 or more.
    const bool positive = option && option->get_type_name().find("POSITIVE") != std::string::npos &&
                          option->get_type_name().find("NONNEGATIVE") == std::string::npos;
    return positive
               ? Say("{}: expected a whole number of 1 or more, found '{}'", m.str(1), m.str(2))
               : Say("{}: expected a whole number of 0 or more, found '{}'", m.str(1), m.str(2));
  }
  return what;
}

}  // namespace

void TranslateCliMessages(CLI::App& app) {
  auto formatter = app.get_formatter();
  for (const char* type : {N_("TEXT"), N_("INT"), N_("INT:POSITIVE"), N_("INT:NONNEGATIVE")})
    formatter->label(type, Say(type));
  app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
    // Its sentences hold the arguments as given.
    return ErrorSentence(failed, Shown(error.what())) + "\n" +
           Say("Run with {} for more information.", "--help") + "\n";
  });
}
