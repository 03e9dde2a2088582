#pragma once

namespace pelmora::cli_text {

inline constexpr const char* kGenerateUsage =
    "usage: pelmora-cli [--run-dir DIR] generate --list FILE [--out PACKAGE.csv]"
    " [--remaining FILE]\n"
    "  --list FILE        the item list to copy (title||id||price||address lines)\n"
    "  --out PACKAGE.csv  the package file; its pictures go beside it (default: "
    "DIR/csvSECONDS.csv)\n"
    "  --remaining FILE   afterwards, save the rows left in the list (the failures)\n"
    "Ctrl-C stops and writes what is finished; a second Ctrl-C stops without writing.\n";
inline constexpr const char* kCredentialsFailed = "预定信息 加载失败，请重新启动--\n";
inline constexpr const char* kNoRunDirectory = "pelmora-cli: the run directory cannot be created\n";
inline constexpr const char* kNoPackageFolder =
    "pelmora-cli: the folder of the package file does not exist\n";
inline constexpr const char* kRemainingIsPackage =
    "pelmora-cli: --remaining names the package file itself; choose another file\n";
inline constexpr const char* kNothingCopied =
    "pelmora-cli: no item was copied, so no package was written; a file already at its path "
    "was left as it was\n";
inline constexpr const char* kEmptyList = "pelmora-cli: the list holds no items\n";
inline constexpr const char* kInterruptedBeforeJob =
    "pelmora-cli: interrupted before the job started; nothing was written\n";
inline constexpr const char* kStoppingWithWrite =
    "pelmora-cli: stopping; the finished items will be written (Ctrl-C again: do not write)\n";
inline constexpr const char* kStoppingWithoutWrite =
    "pelmora-cli: stopping without writing the package\n";

}  // namespace pelmora::cli_text
