/*
 * Holds the fixed wording that the commands print or hand to CLI11 as help. A whole message
 * carries its own line feed, because callers stream it as it is, while one that ends in a colon
 * and a space is completed by the caller with a cause and a line feed. Changing either kind of
 * ending means changing the callers too.
 */
#pragma once

namespace pelmora::cli_text {

// The help of pelmora-cli and of each command, broken into lines by hand: CLI11 keeps a line
// as it is given and indents what follows each line feed.
inline constexpr const char* kProgramDescription =
    "Pelmora without the window: collects items into a list file and copies the items of a list\n"
    "file into a data package for Taobao Assistant (a GBK CSV file and its pictures).";
inline constexpr const char* kRunDirectoryHelp =
    "the run directory (options/, the default save path); without\n"
    "it the program's folder when it holds options/, else\n"
    "$XDG_DATA_HOME/pelmora (~/.local/share/pelmora)";
inline constexpr const char* kCredentialsDescription = "Works with the credential list.";
inline constexpr const char* kEncodeDescription =
    "Prints the credential-list entry of an app key and its secret.";
inline constexpr const char* kCollectDescription =
    "Collects item pages, shop categories or shops into a list file.";
inline constexpr const char* kCollectFooter =
    "Each address is added in turn, as the window's 添加到列表 does. The list file is read first\n"
    "when it exists, so calls accumulate; its lines that are not rows are kept as they are.\n"
    "The operation record goes to stderr. Ctrl-C stops and saves the items found so far.\n"
    "Exit status: 0 when it ran, even if nothing was found; 1 when the list file cannot be read\n"
    "or written; 2 for bad arguments.";
inline constexpr const char* kGenerateDescription =
    "Copies the items of a list file into a package (GBK CSV and pictures).";
// RunGenerate keeps to these statuses by starting from the file error, turning to 0 only when the
// totals say the package was written, and turning back when the --failures or --remaining file
// then fails. A run can thus end in failure with its package written.
inline constexpr const char* kGenerateFooter =
    "The pictures go into the folder beside the package that bears its name; the options are\n"
    "those of options/options.ini. The operation record goes to stderr, the totals to stdout.\n"
    "Ctrl-C stops and writes what is finished; a second Ctrl-C stops without writing.\n"
    "Exit status: 0 when the package was written; 1 when it could not be (or nothing was copied,\n"
    "or a file could not be read or written); 2 for bad arguments.";
inline constexpr const char* kCollectStopped =
    "pelmora-cli: stopped by Ctrl-C; the items found so far are saved\n";
inline constexpr const char* kCollectInterruptedBeforeStart =
    "pelmora-cli: interrupted while the list file was read; nothing was changed\n";
inline constexpr const char* kNoRunDirectory = "pelmora-cli: the run directory cannot be created\n";
inline constexpr const char* kNoPackageFolder =
    "pelmora-cli: the folder of the package file does not exist\n";
// SameFile decides this, so a link to the list or a path through ".." is refused as well as the
// same words.
inline constexpr const char* kPackageIsList =
    "pelmora-cli: --out names the item list itself; choose another file\n";
// --remaining may name the item list, though: those two are not compared, and the list has been
// imported by the time the rows are saved.
inline constexpr const char* kRemainingIsPackage =
    "pelmora-cli: --remaining names the package file itself; choose another file\n";
inline constexpr const char* kFailuresClash =
    "pelmora-cli: --failures names the item list, the package file or the --remaining file; "
    "choose another file\n";
inline constexpr const char* kFailuresNotWritten =
    "pelmora-cli: the failure list cannot be written: ";
// Ends in CR LF, the usual line end of CSV. The help of --failures names the same three columns,
// so the two change together.
inline constexpr const char* kFailureListHeader = "title,item number,cause\r\n";
// The failures counted by cause: kFailedPrefix, the count, then one of the endings.
inline constexpr const char* kFailedPrefix = "pelmora-cli: ";
// Each ending opens with a space because the count stands right before it: 3 gives "pelmora-cli: 3
// failed: ...", which reads well for one item or many.
inline constexpr const char* kFailedWithErrorAnswer =
    " failed: the item-detail service answered with an error\n";
inline constexpr const char* kFailedInTransport =
    " failed: the item request got no whole answer (time-out, connection, HTTP status)\n";
inline constexpr const char* kFailedWithoutTitle = " failed: the answer held no item title\n";
inline constexpr const char* kFailedPictureNotStored = " failed: a picture could not be stored\n";
inline constexpr const char* kFailedByStop =
    " failed: the job was stopped before the item was done\n";
// Printed after the counts by cause when the totals show no success; kPackageNotWritten can still
// follow, as its condition is tested separately.
inline constexpr const char* kNothingCopied =
    "pelmora-cli: no item was copied, so no package was written; a file already at its path "
    "was left as it was\n";
// Needs both a job that did not start and a store without rows.
inline constexpr const char* kEmptyList = "pelmora-cli: the list holds no items\n";
inline constexpr const char* kPackageNotWritten = "pelmora-cli: the package was not written: ";
// Serves a Ctrl-C during the loading of the credentials, during the import and at the last check
// before StartJob.
inline constexpr const char* kInterruptedBeforeJob =
    "pelmora-cli: interrupted before the job started; nothing was written\n";
// Shown once StopJob has accepted the first Ctrl-C. PrintLine adds no line feed, so the text
// brings its own.
inline constexpr const char* kStoppingWithWrite =
    "pelmora-cli: stopping; the finished items will be written (Ctrl-C again: do not write)\n";
inline constexpr const char* kStoppingWithoutWrite =
    "pelmora-cli: stopping without writing the package\n";

}  // namespace pelmora::cli_text
