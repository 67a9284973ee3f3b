// driftwood: the desktop player, the headless runner and the save tools.

#include <iostream>

#include "app/Commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Driftwood: island survival and crafting.", "driftwood"};
  app.require_subcommand(0, 1);
  int exitCode = 0;
  dw::addPlayCommand(app, exitCode);
  dw::addRunCommand(app, exitCode);
  dw::addSaveCommand(app, exitCode);
  try {
    app.parse(argc, argv);
    // The chosen subcommand's callback has already run inside parse and stored its result in
    // exitCode.
    if (app.get_subcommands().empty()) return dw::playWithDefaults();
    return exitCode;
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    // A help request also arrives as a ParseError, with code 0. Real command line errors all
    // become 2.
    return e.get_exit_code() == 0 ? 0 : 2;
  } catch (const std::exception& e) {
    std::cerr << "driftwood: internal error: " << e.what() << "\n";
    return 1;
  }
}
