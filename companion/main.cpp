// tessavo-plan: plan files from room and plank sizes, and the plan as laid in
// numbers: rows, the count to buy, the installers' rules and the cut list.
#include <CLI/CLI.hpp>
#include <cctype>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#if __has_include(<libintl.h>)
#include <libintl.h>
#endif

#include "companion/cli_text.h"
#include "companion/cut_list_output.h"
#include "companion/fit_command.h"
#include "companion/new_plan.h"
#include "companion/plan_io.h"
#include "companion/plan_sheet.h"
#include "companion/report_output.h"
#include "core/cut_list.h"
#include "core/plan_format.h"
#include "core/user_text.h"

namespace {

// Scripts can tell a plan that breaks rules (1) from a command that could not do its work (2). In
// this file only RunCheck returns kRuleBroken; main turns parse errors and CommandErrors into
// kBadInput.
enum ExitCode { kDone = 0, kRuleBroken = 1, kBadInput = 2 };
constexpr char kProgram[] = "tessavo-plan";
// Both the file "new" writes and the one the other commands read, so "new" followed by "report"
// works without naming a file.
constexpr char kDefaultFile[] = "save.txt";
constexpr char kTextDomain[] = "tessavo-plan";

// Apart from AddRuleOptions because the cut list takes the kerf alone. CLI11 keeps a reference to
// the field and writes it while parsing, so the rules must outlive the parse.
void AddKerfOption(CLI::App* command, LayingRules& rules) {
  command->add_option("--kerf", rules.kerf, Say("what the saw takes off every cut, mm"))
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
}

// The same rules for every command that reads a plan's figures.
void AddRuleOptions(CLI::App* command, LayingRules& rules) {
  // capture_default_str records the field's value at the time of the call, so the rules must hold
  // their defaults before the options are added.
  command->add_option("--min-piece", rules.min_piece, Say("shortest cut piece allowed, mm"))
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--min-stagger", rules.min_stagger,
                   Say("closest end joints of neighbouring rows may be, mm"))
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  // No default is captured here, so the help shows none for this rule, unlike the others.
  command
      ->add_option("--min-two-apart", rules.min_two_apart,
                   Say("closest end joints of rows two apart may be, mm (no H joints)"))
      ->check(CLI::NonNegativeNumber);
  command->add_option("--min-last-row", rules.min_last_row, Say("narrowest last row allowed, mm"))
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  AddKerfOption(command, rules);
}

#if __has_include(<libintl.h>)
// Beside the program in a build tree, or where it is installed.
std::string TranslationsFolder() {
  // With an error code passed in, a system without /proc/self/exe gives an empty path and an error
  // instead of an exception.
  std::error_code error;
  const std::filesystem::path beside =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "locale";
  // The error of read_symlink has to be tested first, since is_directory overwrites it with its
  // own result. A program at /opt/t/tessavo-plan looks for /opt/t/locale, and takes the installed
  // folder when that is no directory.
  return !error && std::filesystem::is_directory(beside, error) ? beside.string()
                                                                : TESSAVO_LOCALEDIR;
}
#endif

void AddFileArgument(CLI::App* command, std::string& file) {
  command->add_option("FILE", file, Say("plan file, - for standard input"))->capture_default_str();
}

// Messages in the language of the user's locale; numbers stay as the C
// locale writes them, since plan files and JSON need them so.
void UseTheUsersLanguage() {
#if __has_include(<libintl.h>)
  // Only these two categories follow the user. Setting LC_ALL would also change LC_NUMERIC, and
  // with it the decimal sign in many locales.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // gettext keeps its own copy of the folder's name, so the temporary string may end with the
  // statement.
  bindtextdomain(kTextDomain, TranslationsFolder().c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  textdomain(kTextDomain);
#endif
}

// A value that looks like an option is an option where the user forgot a
// value, so no option takes the next one as its value; "-" and negative
// numbers pass.
void RefuseOptionsAsValues(CLI::App& app) {
  // A validator accepts a value by returning an empty string and refuses it by returning the
  // message. "--json" and "-o" are refused; "-" has one character and passes, and so does
  // "-920,0", as a digit follows its sign. The cast is needed because isdigit is undefined for a
  // negative char.
  const CLI::Validator not_an_option(
      [](const std::string& value) {
        const bool option = value.size() > 1 && value[0] == '-' &&
                            !std::isdigit(static_cast<unsigned char>(value[1]));
        return option ? Say("needs a value, found the option {}", Shown(value)) : std::string();
      },
      "", "");
  // The filter that accepts everything is needed: without one, CLI11 returns only the subcommands
  // already parsed, which before the parse are none.
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    // Flags expect no value, so their minimum of 0 leaves them out. Options added after this loop
    // would miss the check, hence its place at the end of main's set-up.
    for (CLI::Option* option :
         command->get_options([](CLI::Option* o) { return o->get_expected_min() > 0; }))
      option->check(not_an_option);
  }
}

// Past the file size limit a write to standard output or to a file fails
// and is reported, instead of SIGXFSZ ending the program.
void BlockFileSizeSignal() {
#ifdef SIGXFSZ
  // With the signal blocked the write itself fails, and the stream's state carries that to the
  // checks on the output. The mask holds from here to the end of the program, so main sets it
  // before anything is written.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGXFSZ);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
#endif
}

// Has to run before the subcommands are added: CLI11 copies the option defaults and the formatter
// from the parent when a subcommand is created, and later changes to the defaults would not reach
// it.
void TranslateHelp(CLI::App& app) {
  app.option_defaults()->group(Say("Options"));
  app.set_help_flag("-h,--help", Say("print this help and exit"));
  auto formatter = app.get_formatter();
  // The formatter looks its labels up by these English words, so each word serves as the key and
  // as the text to translate.
  for (const char* label :
       {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("REQUIRED"), N_("Positionals")})
    formatter->label(label, Say(label));
}

// The sizes and offsets stay text until RunNew parses them, so that a bad one is reported as a
// CommandError that names its option. Without --offsets the optional stays unset and
// request.offsets stays empty, which NewPlan reads as 0 for every slot.
struct NewOptions {
  NewPlanRequest request;
  std::string room, plank, output = kDefaultFile;
  std::optional<std::string> offsets;
  bool force = false;
};

// Like the other set-up functions, binds the options to fields of the caller's struct, which CLI11
// fills during the parse; the struct must stay where it is until the command has run. The app owns
// the command returned.
CLI::App* SetUpNew(CLI::App& app, NewOptions& options) {
  CLI::App* command = app.add_subcommand("new", Say("write a plan file the program loads"));
  command
      ->add_option("--room", options.room,
                   Say("room WIDTHxHEIGHT: across the rows x along the planks"))
      ->required();
  command->add_option("--plank", options.plank, Say("plank WIDTHxLENGTH"))->required();
  // 0 stands for "not given" in the request, so the check keeps a user from typing it.
  command
      ->add_option("--slots", options.request.slots,
                   Say("row slots, each with its own offset (default 2)"))
      ->check(CLI::PositiveNumber);
  command->add_option("--offsets", options.offsets,
                      Say("each slot's starting offset, comma-separated"));
  command
      ->add_option("--gap", options.request.gap,
                   Say("expansion gap at every wall, off both room sizes"))
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("-o,--output", options.output, Say("plan file to write, - for standard output"))
      ->capture_default_str();
  command->add_flag("--force", options.force, Say("replace an existing file"));
  return command;
}

// Takes a copy of the options because it completes the request in them. Everything that can refuse
// the sizes comes before WriteOutput, so a refused plan leaves no file behind.
int RunNew(NewOptions options) {
  options.request.room = ParseSize("--room", options.room);
  options.request.plank = ParseSize("--plank", options.plank);
  if (options.offsets) options.request.offsets = ParseList("--offsets", *options.offsets);
  const Size& plank = options.request.plank;
  // Only a warning: a plank of 1200x200 is laid as given, 1200 across the rows and 200 along them.
  // It goes to standard error, so a plan written to standard output is not mixed with it.
  if (plank.width > plank.height) {
    std::cerr << kProgram << ": "
              << Say("warning: the plank is wider ({}) than long ({}); rows run along its length",
                     plank.width, plank.height)
              << "\n";
  }
  const PlanValues made = NewPlan(options.request);
  WriteOutput(options.output, FormatPlan(made), options.force);
  // Beside the plan when it goes to standard output, so that it stays alone there.
  (options.output == "-" ? std::cerr : std::cout)
      << NewPlanSummary(options.output, options.request, made) << "\n";
  return kDone;
}

struct ReportOptions {
  std::string file = kDefaultFile;
  LayingRules rules;
  bool json = false;
};

CLI::App* SetUpReport(CLI::App& app, ReportOptions& options) {
  CLI::App* command =
      app.add_subcommand("report", Say("the plan as laid, row by row, with its figures"));
  AddFileArgument(command, options.file);
  command->add_flag("--json", options.json, Say("one JSON object"));
  AddRuleOptions(command, options.rules);
  return command;
}

// Broken rules do not change the exit code here; only RunCheck turns them into one.
int RunReport(const ReportOptions& options) {
  const PlanValues plan = ReadPlanArgument(options.file);
  const PlanReport laid = ReportPlan(plan, options.rules);
  WriteStandardOutput(options.json ? ReportJson(plan, laid, options.rules)
                                   : ReportText(options.file, plan, laid, options.rules));
  return kDone;
}

struct CheckOptions {
  std::string file = kDefaultFile;
  LayingRules rules;
};

CLI::App* SetUpCheck(CLI::App& app, CheckOptions& options) {
  CLI::App* command =
      app.add_subcommand("check", Say("the broken rules, one line each; exit 1 if any"));
  AddFileArgument(command, options.file);
  AddRuleOptions(command, options.rules);
  return command;
}

// The lines are written before the exit code is chosen, so a failed write ends in kBadInput
// through the exception even where rules are broken.
int RunCheck(const CheckOptions& options) {
  const PlanValues plan = ReadPlanArgument(options.file);
  const PlanReport laid = ReportPlan(plan, options.rules);
  WriteStandardOutput(ViolationLines(options.file, plan, laid, options.rules));
  return laid.violations.empty() ? kDone : kRuleBroken;
}

struct CutListOptions {
  std::string file = kDefaultFile;
  LayingRules rules;  // the kerf alone
  bool csv = false;
};

CLI::App* SetUpCutList(CLI::App& app, CutListOptions& options) {
  CLI::App* command =
      app.add_subcommand("cutlist", Say("each slot's chain of planks, pieces and offcuts"));
  AddFileArgument(command, options.file);
  command->add_flag("--csv", options.csv, Say("CSV for a spreadsheet"));
  AddKerfOption(command, options.rules);
  return command;
}

// The other rules keep their defaults, as this command offers only the kerf. ReportPlan comes
// first because CutList needs its result.
int RunCutList(const CutListOptions& options) {
  const PlanValues plan = ReadPlanArgument(options.file);
  const PlanReport laid = ReportPlan(plan, options.rules);
  const std::vector<SlotCuts> cuts = CutList(plan, laid);
  WriteStandardOutput(options.csv ? CutListCsv(cuts) : CutListText(plan, laid, cuts));
  return kDone;
}

struct SheetOptions {
  std::string file = kDefaultFile;
  LayingRules rules;
  std::string output = kSheetFile;
  int64_t page = 1;
  bool force = false;
};

CLI::App* SetUpSheet(CLI::App& app, SheetOptions& options) {
  CLI::App* command = app.add_subcommand("sheet", SheetHelp());
  AddFileArgument(command, options.file);
  AddRuleOptions(command, options.rules);
  command
      ->add_option("-o,--output", options.output,
                   Say("PDF or SVG file to write, - for SVG on standard output"))
      ->capture_default_str();
  command->add_option("--page", options.page, Say("the page an SVG holds"))
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  command->add_flag("--force", options.force, Say("replace an existing file"));
  return command;
}

// The format follows from the output's name. The sheet is complete in memory before WriteOutput is
// called, so a wrong --page or a drawing error leaves an existing file as it was.
int RunSheet(const SheetOptions& options) {
  const PlanValues plan = ReadPlanArgument(options.file);
  const PlanReport laid = ReportPlan(plan, options.rules);
  const SheetRequest request{options.file, SheetFormatOf(options.output), options.page};
  WriteOutput(options.output, PlanSheet(request, plan, laid, CutList(plan, laid), options.rules),
              options.force);
  return kDone;
}

// The default file is set here, before AddFileArgument, because that call captures the value for
// the help text.
CLI::App* SetUpFit(CLI::App& app, FitRequest& options) {
  options.file = kDefaultFile;
  CLI::App* command =
      app.add_subcommand("fit", Say("the slots and offsets that meet every rule with the fewest "
                                    "planks, then the largest margin"));
  AddFileArgument(command, options.file);
  AddRuleOptions(command, options.rules);
  command->add_option("--slots", options.slots, Say("N, or A-B to try every count from A to B"));
  command->add_flag("--widest-margin", options.widest_margin,
                    Say("the largest margin first, then the fewest planks, with the plan's own "
                        "offcut rule"));
  command->add_option("-o,--output", options.output,
                      Say("plan file to write with the offsets (may be FILE)"));
  return command;
}

}  // namespace

// The order of the set-up matters: the language comes before the app, since each description is
// translated as it is built, and the help texts come before the subcommands that inherit them.
int main(int argc, char** argv) {
  BlockFileSizeSignal();
  UseTheUsersLanguage();
  CLI::App app{
      Say("Plans a floor of planks for Tessavo: plan files from sizes, the layout as numbers, "
          "the installers' rules and the cut list. Sizes are whole millimetres."),
      kProgram};
  TranslateHelp(app);
  app.set_version_flag("--version", std::string(kProgram) + " " TESSAVO_VERSION,
                       Say("print the version and exit"));
  // Exactly one: none or two make the parse fail.
  app.require_subcommand(1);

  // These live in main because the options hold references to their fields, and the functions
  // below read them after the parse.
  NewOptions make;
  ReportOptions report;
  CheckOptions check;
  CutListOptions cutlist;
  SheetOptions sheet;
  FitRequest fit;
  // The entries are evaluated from first to last, which adds the subcommands in this order. The
  // lambdas capture by reference, so they see the parsed values and not the defaults of this
  // moment.
  const std::pair<CLI::App*, std::function<int()>> commands[] = {
      {SetUpNew(app, make), [&] { return RunNew(make); }},
      {SetUpReport(app, report), [&] { return RunReport(report); }},
      {SetUpCheck(app, check), [&] { return RunCheck(check); }},
      {SetUpCutList(app, cutlist), [&] { return RunCutList(cutlist); }},
      {SetUpSheet(app, sheet), [&] { return RunSheet(sheet); }},
      {SetUpFit(app, fit), [&] { return RunFit(fit); }},
  };
  for (const auto& [command, run] : commands) {
    command->group(Say("Subcommands"));
    command->set_help_flag("-h,--help", Say("print this help and exit"));
  }
  TranslateCliMessages(app);
  RefuseOptionsAsValues(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // exit prints the help, the version or the error, and returns 0 for the first two. CLI11's
    // other codes all become kBadInput, so that none is taken for kRuleBroken.
    const int code = app.exit(error);
    return code == 0 ? kDone : kBadInput;
  }

  try {
    // One subcommand has been parsed, so one function runs and its code ends the program.
    for (const auto& [command, run] : commands) {
      if (!command->parsed()) continue;
      const int code = run();
      // What went out in pieces is checked once, at the end.
      if (!std::cout.flush()) throw CommandError(Say("cannot write to standard output"));
      return code;
    }
    return kDone;
  } catch (const CommandError& error) {
    std::cerr << kProgram << ": " << error.what() << "\n";
    return kBadInput;
  }
}
