// pelmora-cli's words, one case per row: the help of the program and of each command on stdout
// with exit status 0, and words it cannot take refused with exit status 2 and the usage of the
// command they were given to on stderr.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/version.h"
#include "cli_process.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

using testing::CliProcess;
using ::testing::HasSubstr;

const std::string kKey = "12345678";
const std::string kSecret = "0123456789abcdef0123456789abcdef";

struct CommandLineCase {
  std::string name;
  std::vector<std::string> args;
  int exit_code;
  // Literal texts the one stream must hold; the other stays empty (stderr on success, stdout
  // on refusal).
  std::vector<std::string> parts;
};

void PrintTo(const CommandLineCase& command_line, std::ostream* out) { *out << command_line.name; }

const std::vector<CommandLineCase>& Cases() {
  static const std::vector<CommandLineCase> cases = {
      {"Help",
       {"--help"},
       0,
       {"usage: pelmora-cli [--run-dir DIR] COMMAND [ARGUMENTS...]\n", "\n  --version ",
        "\n  --run-dir DIR ", "\n  credentials ", "\n  collect ", "\n  generate "}},
      {"ShortHelpAfterTheRunDirectory",
       {"--run-dir", "/nowhere", "-h"},
       0,
       {"usage: pelmora-cli [--run-dir DIR] COMMAND [ARGUMENTS...]\n"}},
      {"CredentialsHelp",
       {"credentials", "--help"},
       0,
       {"usage: pelmora-cli [--run-dir DIR] credentials encode APP_KEY APP_SECRET\n",
        "\n  encode "}},
      {"EncodeHelp",
       {"credentials", "encode", "--help"},
       0,
       {"usage: pelmora-cli [--run-dir DIR] credentials encode APP_KEY APP_SECRET\n",
        "\n  APP_KEY ", "\n  APP_SECRET "}},
      {"CollectHelpWithoutTheRequiredOptions",
       {"collect", "--help"},
       0,
       {"usage: pelmora-cli [--run-dir DIR] collect --mode item|list|shop --list FILE ADDRESS...\n",
        "\n  --mode item|list|shop ", "\n  --list FILE ", "\nExit status: 0 when it ran"}},
      {"GenerateHelp",
       {"generate", "--list", "a.txt", "--help"},
       0,
       {"usage: pelmora-cli [--run-dir DIR] generate --list FILE [--out PACKAGE.csv] "
        "[--remaining FILE] [--failures FILE]\n",
        "\n  --list FILE ", "\n  --out PACKAGE.csv ", "\n  --remaining FILE ",
        "\n  --failures FILE ",
        "\nCtrl-C stops and writes what is finished; a second Ctrl-C stops without writing.\n"}},
      {"Encode",
       {"credentials", "encode", kKey, kSecret},
       0,
       {"31323334353637382E3031323334353637383961626364656630313233343536373839616263646566\n"}},

      {"NoCommand",
       {},
       2,
       {"usage: pelmora-cli [--run-dir DIR] COMMAND [ARGUMENTS...]\n"
        "commands:\n"
        "  credentials encode APP_KEY APP_SECRET\n"
        "  collect --mode item|list|shop --list FILE ADDRESS...\n"
        "  generate --list FILE [--out PACKAGE.csv] [--remaining FILE] [--failures FILE]\n"
        "Run 'pelmora-cli --help' for more information.\n"}},
      {"UnknownCommand",
       {"--run-dir", "/nowhere", "collected"},
       2,
       {"pelmora-cli: not expected: collected\n",
        "usage: pelmora-cli [--run-dir DIR] COMMAND [ARGUMENTS...]\n"}},
      {"RunDirectoryWithoutItsValue",
       {"--run-dir"},
       2,
       {"usage: pelmora-cli [--run-dir DIR] COMMAND [ARGUMENTS...]\n"}},
      {"RunDirectoryAfterTheCommand",
       {"generate", "--list", "a.txt", "--run-dir", "/nowhere"},
       2,
       {"usage: pelmora-cli [--run-dir DIR] generate --list FILE"}},
      {"VersionAfterTheCommand",
       {"generate", "--list", "a.txt", "--version"},
       2,
       {"pelmora-cli: not expected: --version\n"}},
      {"CredentialsWithoutEncode",
       {"credentials", kKey, kSecret},
       2,
       {"usage: pelmora-cli [--run-dir DIR] credentials encode APP_KEY APP_SECRET\n"
        "Run 'pelmora-cli credentials --help' for more information.\n"}},
      {"EncodeWithoutTheSecret",
       {"credentials", "encode", kKey},
       2,
       {"usage: pelmora-cli [--run-dir DIR] credentials encode APP_KEY APP_SECRET\n"
        "Run 'pelmora-cli credentials encode --help' for more information.\n"}},
      {"EncodeWithAThirdWord",
       {"credentials", "encode", kKey, kSecret, "extra"},
       2,
       {"pelmora-cli: not expected: extra\n"}},
      {"EncodeOfAShortKey",
       {"credentials", "encode", "1234567", kSecret},
       2,
       {"pelmora-cli: the key has 8 characters and the secret 32\n"}},
      {"CollectOfAnEmptyListName",
       {"collect", "--mode", "shop", "--list", "", "http://a/"},
       2,
       {"usage: pelmora-cli [--run-dir DIR] collect --mode item|list|shop --list FILE "
        "ADDRESS...\n"}},
      {"GenerateWithAnEmptyRemainingName",
       {"generate", "--list", "a.txt", "--remaining", ""},
       2,
       {"usage: pelmora-cli [--run-dir DIR] generate --list FILE"}},
  };
  return cases;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
 protected:
  testing::TemporaryFolder folder_;
};

TEST_P(CommandLineTest, AnswersOnTheRightStreamWithTheRightStatus) {
  CliProcess cli(GetParam().args, folder_.path());
  EXPECT_EQ(cli.Wait(), GetParam().exit_code) << cli.Stderr();
  const bool succeeded = GetParam().exit_code == 0;
  const std::string answer = succeeded ? cli.Stdout() : cli.Stderr();
  for (const std::string& part : GetParam().parts) EXPECT_THAT(answer, HasSubstr(part));
  EXPECT_EQ(succeeded ? cli.Stderr() : cli.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(CommandLine, VersionNamesTheProjectsVersion) {
  testing::TemporaryFolder folder;
  CliProcess cli({"--version"}, folder.path());
  EXPECT_EQ(cli.Wait(), 0);
  EXPECT_EQ(cli.Stdout(), "pelmora-cli " PELMORA_VERSION "\n");
  EXPECT_EQ(cli.Stderr(), "");
}

}  // namespace
}  // namespace pelmora
