// tessavo-plan: plan files from room and plank sizes, and the plan as laid in
// numbers: rows, the count to buy, the installers' rules and the cut list.
#include <CLI/CLI.hpp>
#include <clocale>
#include <filesystem>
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

enum ExitCode { kDone = 0, kRuleBroken = 1, kBadInput = 2 };
constexpr char kProgram[] = "tessavo-plan";
constexpr char kDefaultFile[] = "save.txt";

void AddRuleOptions(CLI::App* command, LayingRules& rules, bool with_last_row) {
  command->add_option("--min-piece", rules.min_piece, Say("shortest cut piece allowed, mm"))
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--min-stagger", rules.min_stagger,
                   Say("closest end joints of neighbouring rows may be, mm"))
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--min-two-apart", rules.min_two_apart,
                   Say("closest end joints of rows two apart may be, mm (no H joints)"))
      ->check(CLI::NonNegativeNumber);
  if (with_last_row) {
    command->add_option("--min-last-row", rules.min_last_row, Say("narrowest last row allowed, mm"))
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
  }
}

#if __has_include(<libintl.h>)
// Beside the program in a build tree, or where it is installed.
std::string TranslationsFolder() {
  std::error_code error;
  const std::filesystem::path beside =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "locale";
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
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kTextDomain, TranslationsFolder().c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
#endif
}

void TranslateHelp(CLI::App& app) {
  app.option_defaults()->group(Say("Options"));
  app.set_help_flag("-h,--help", Say("print this help and exit"));
  auto formatter = app.get_formatter();
  for (const char* label :
       {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("REQUIRED"), N_("Positionals")})
    formatter->label(label, Say(label));
}

}  // namespace

int main(int argc, char** argv) {
  UseTheUsersLanguage();
  CLI::App app{
      Say("Plans a floor of planks for Tessavo: plan files from sizes, the layout as numbers, "
          "the installers' rules and the cut list. Sizes are whole millimetres."),
      kProgram};
  TranslateHelp(app);
  app.set_version_flag("--version", std::string(kProgram) + " " TESSAVO_VERSION,
                       Say("print the version and exit"));
  app.require_subcommand(1);

  NewPlanRequest request;
  std::string room, plank, output = kDefaultFile;
  bool force = false;
  CLI::App* make = app.add_subcommand("new", Say("write a plan file the program loads"));
  make->add_option("--room", room, Say("room WIDTHxHEIGHT: across the rows x along the planks"))
      ->required();
  make->add_option("--plank", plank, Say("plank WIDTHxLENGTH"))->required();
  make->add_option("--slots", request.slots, Say("row slots, each with its own offset (default 2)"))
      ->check(CLI::PositiveNumber);
  make->add_option("--offsets", request.offsets,
                   Say("each slot's starting offset, comma-separated"))
      ->delimiter(',');
  make->add_option("--gap", request.gap, Say("expansion gap at every wall, off both room sizes"))
      ->check(CLI::NonNegativeNumber);
  make->add_option("-o,--output", output, Say("plan file to write, - for standard output"))
      ->capture_default_str();
  make->add_flag("--force", force, Say("replace an existing file"));

  std::string file = kDefaultFile;
  LayingRules rules;
  bool json = false, csv = false;
  CLI::App* report =
      app.add_subcommand("report", Say("the plan as laid, row by row, with its figures"));
  AddFileArgument(report, file);
  report->add_flag("--json", json, Say("one JSON object"));
  AddRuleOptions(report, rules, true);
  CLI::App* check =
      app.add_subcommand("check", Say("the broken rules, one line each; exit 1 if any"));
  AddFileArgument(check, file);
  AddRuleOptions(check, rules, true);
  CLI::App* cutlist =
      app.add_subcommand("cutlist", Say("each slot's chain of planks, pieces and offcuts"));
  AddFileArgument(cutlist, file);
  cutlist->add_flag("--csv", csv, Say("CSV for a spreadsheet"));
  std::string sheet_output = "plan.svg";
  CLI::App* sheet = app.add_subcommand("sheet", Say("the plan on one printable A4 page, as SVG"));
  AddFileArgument(sheet, file);
  AddRuleOptions(sheet, rules, false);
  sheet->add_option("-o,--output", sheet_output, Say("SVG file to write, - for standard output"))
      ->capture_default_str();
  sheet->add_flag("--force", force, Say("replace an existing file"));

  FitRequest fit_request;
  fit_request.file = kDefaultFile;
  CLI::App* fit =
      app.add_subcommand("fit", Say("the offsets with the largest margin, then the fewest planks"));
  AddFileArgument(fit, fit_request.file);
  AddRuleOptions(fit, fit_request.rules, false);
  fit->add_option("--slots", fit_request.slots, Say("N, or A-B to try every count from A to B"));
  fit->add_option("-o,--output", fit_request.output,
                  Say("plan file to write with the offsets (may be FILE)"));

  for (CLI::App* command : app.get_subcommands({})) {
    command->group(Say("Subcommands"));
    command->set_help_flag("-h,--help", Say("print this help and exit"));
  }
  TranslateCliMessages(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? kDone : kBadInput;
  }

  try {
    if (make->parsed()) {
      request.room = ParseSize("--room", room);
      request.plank = ParseSize("--plank", plank);
      if (request.plank.width > request.plank.height) {
        std::cerr
            << kProgram << ": "
            << Say("warning: the plank is wider ({}) than long ({}); rows run along its length",
                   request.plank.width, request.plank.height)
            << "\n";
      }
      const PlanValues made = NewPlan(request);
      WriteOutput(output, FormatPlan(made), force);
      // Beside the plan when it goes to standard output, so that it stays alone there.
      (output == "-" ? std::cerr : std::cout) << NewPlanSummary(output, request, made) << "\n";
      return kDone;
    }
    if (fit->parsed()) return RunFit(fit_request);
    const PlanValues plan = ReadPlanArgument(file);
    const PlanReport laid = ReportPlan(plan, rules);
    if (report->parsed()) {
      WriteStandardOutput(json ? ReportJson(plan, laid, rules)
                               : ReportText(file, plan, laid, rules));
    } else if (check->parsed()) {
      WriteStandardOutput(ViolationLines(file, plan, laid, rules));
      return laid.violations.empty() ? kDone : kRuleBroken;
    } else if (cutlist->parsed()) {
      const std::vector<SlotCuts> cuts = CutList(plan, laid);
      WriteStandardOutput(csv ? CutListCsv(cuts) : CutListText(plan, laid, cuts));
    } else if (sheet->parsed()) {
      WriteOutput(sheet_output, PlanSheetSvg(file, plan, laid, CutList(plan, laid), rules), force);
    }
    return kDone;
  } catch (const CommandError& error) {
    std::cerr << kProgram << ": " << error.what() << "\n";
    return kBadInput;
  }
}
