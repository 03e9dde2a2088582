#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/messages.h"
#include "itemdetail/credential_list.h"

namespace pelmora::cli {
namespace {

struct EncodeArguments {
  std::string app_key;
  std::string app_secret;
};

// Prints one entry of the credential list.
int RunEncode(const EncodeArguments& arguments) {
  if (arguments.app_key.size() != 8 || arguments.app_secret.size() != 32) {
    std::cerr << "pelmora-cli: the key has 8 characters and the secret 32\n";
    return kExitBadArguments;
  }
  std::cout << EncodeCredentialEntry({arguments.app_key, arguments.app_secret}) << "\n";
  return 0;
}

}  // namespace

// `credentials encode APP_KEY APP_SECRET`.
void AddCredentialsCommand(CLI::App& cli, ChosenCommand& chosen) {
  CLI::App* credentials = cli.add_subcommand("credentials", cli_text::kCredentialsDescription);
  credentials->require_subcommand(1);
  CLI::App* encode = credentials->add_subcommand("encode", cli_text::kEncodeDescription);
  const auto arguments = std::make_shared<EncodeArguments>();
  encode->add_option("APP_KEY", arguments->app_key, "the app key, 8 characters")
      ->required()
      ->type_name("");
  encode->add_option("APP_SECRET", arguments->app_secret, "its secret, 32 characters")
      ->required()
      ->type_name("");
  encode->callback([&chosen, arguments] {
    chosen = [arguments](const GlobalOptions&) { return RunEncode(*arguments); };
  });
}

}  // namespace pelmora::cli
