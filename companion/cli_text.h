// CLI11's own words in the user's language: the help's labels and type names,
// and its error sentences, read back from the English it builds them in.
#pragma once

#include <CLI/CLI.hpp>

// Call once the subcommands are added: the labels are shared with theirs.
void TranslateCliMessages(CLI::App& app);
