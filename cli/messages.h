#pragma once

namespace pelmora::cli_text {

inline constexpr const char* kGenerateUsage =
    "usage: pelmora-cli [--run-dir DIR] generate --list FILE [--out PACKAGE.csv]"
    " [--remaining FILE] [--failures FILE]\n"
    "  --list FILE        the item list to copy (title||id||price||address lines)\n"
    "  --out PACKAGE.csv  the package file; its pictures go beside it (default: "
    "DIR/csvSECONDS.csv)\n"
    "  --remaining FILE   afterwards, save the rows left in the list (the failures)\n"
    "  --failures FILE    afterwards, save the failed items and why, as CSV in UTF-8\n"
    "                     (title, item number, cause)\n"
    "Ctrl-C stops and writes what is finished; a second Ctrl-C stops without writing.\n";
inline constexpr const char* kNoRunDirectory = "pelmora-cli: the run directory cannot be created\n";
inline constexpr const char* kNoPackageFolder =
    "pelmora-cli: the folder of the package file does not exist\n";
inline constexpr const char* kPackageIsList =
    "pelmora-cli: --out names the item list itself; choose another file\n";
inline constexpr const char* kRemainingIsPackage =
    "pelmora-cli: --remaining names the package file itself; choose another file\n";
inline constexpr const char* kFailuresClash =
    "pelmora-cli: --failures names the item list, the package file or the --remaining file; "
    "choose another file\n";
inline constexpr const char* kFailuresNotWritten =
    "pelmora-cli: the failure list cannot be written: ";
inline constexpr const char* kFailureListHeader = "title,item number,cause\r\n";
// The failures counted by cause: kFailedPrefix, the count, then one of the endings.
inline constexpr const char* kFailedPrefix = "pelmora-cli: ";
inline constexpr const char* kFailedWithErrorAnswer =
    " failed: the item-detail service answered with an error\n";
inline constexpr const char* kFailedInTransport =
    " failed: the item request got no whole answer (time-out, connection, HTTP status)\n";
inline constexpr const char* kFailedWithoutTitle = " failed: the answer held no item title\n";
inline constexpr const char* kFailedByStop =
    " failed: the job was stopped before the item was done\n";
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
