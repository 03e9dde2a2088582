#include <iostream>

#include "cli/commands.h"
#include "itemdetail/credential_list.h"

namespace pelmora::cli {

// `credentials encode APP_KEY APP_SECRET` prints one entry of the credential list.
int RunCredentials(const std::vector<std::string>& args, const GlobalOptions&) {
  if (args.size() != 3 || args[0] != "encode") {
    std::cerr << "usage: pelmora-cli credentials encode APP_KEY APP_SECRET\n";
    return kExitBadArguments;
  }
  if (args[1].size() != 8 || args[2].size() != 32) {
    std::cerr << "pelmora-cli: the key has 8 characters and the secret 32\n";
    return kExitBadArguments;
  }
  std::cout << EncodeCredentialEntry({args[1], args[2]}) << "\n";
  return 0;
}

}  // namespace pelmora::cli
