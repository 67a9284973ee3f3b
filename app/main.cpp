// driftwood: the desktop player, the headless runner and the save tools.

#include <unistd.h>

#include <cstdio>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)  // GCC
#define DRIFTWOOD_LEAK_CHECK 1
#elif defined(__has_feature)  // Clang
#if __has_feature(address_sanitizer)
#define DRIFTWOOD_LEAK_CHECK 1
#endif
#endif
#if defined(DRIFTWOOD_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/Commands.h"

namespace {

/// Ends the process once the command has shut the game down (its objects destroyed, the save closed
/// and durable, its files written): what is still buffered is written out, and the libraries are not
/// taken down one by one (the GL driver's and SDL's own teardown, dozens of libraries' destructors),
/// which nothing needs. A sanitizer build checks for leaks first, as a normal exit would.
[[noreturn]] void leaveProcess(int exitCode) {
  std::cout.flush();
  std::clog.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#if defined(DRIFTWOOD_LEAK_CHECK)
  __lsan_do_leak_check();
#endif
  _exit(exitCode);
}

int runCommand(int argc, char** argv) {
  CLI::App app{"Driftwood: island survival and crafting.", "driftwood"};
  app.require_subcommand(0, 1);
  int exitCode = 0;
  dw::addPlayCommand(app, exitCode);
  dw::addRunCommand(app, exitCode);
  dw::addSaveCommand(app, exitCode);
  try {
    app.parse(argc, argv);
    if (app.get_subcommands().empty()) return dw::playWithDefaults();
    return exitCode;
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return e.get_exit_code() == 0 ? 0 : 2;
  } catch (const std::exception& e) {
    std::cerr << "driftwood: internal error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) { leaveProcess(runCommand(argc, argv)); }
