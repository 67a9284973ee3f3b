#pragma once
// The driftwood subcommands. Each lives in its own file and registers itself on the command line;
// its callback runs the command and leaves the exit code in `exitCode`.

#include <CLI/CLI.hpp>

namespace dw {

/// The exit code of a command refused for its input (a file, a script, an option).
inline constexpr int kExitBadInput = 2;

void addRunCommand(CLI::App& app, int& exitCode);
void addSaveCommand(CLI::App& app, int& exitCode);
void addPlayCommand(CLI::App& app, int& exitCode);
/// What `driftwood` with no command does: play with the defaults.
int playWithDefaults();

}  // namespace dw
