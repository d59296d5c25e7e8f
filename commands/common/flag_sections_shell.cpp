#include "commands/common/flag_sections.hpp"
#include "foundation/encryption_metadata_names.hpp"

FlagSection ProgramOptionFlags() {
  return {
      kProgramOptionsSection,
      "Program options",
      {},
      "Options of the program itself, given when it is started: each is a whole argument "
      "(not part of a command line), written with - or /, its name read without regard to "
      "case. Every other argument is one command line, and the lines run in order.",
      false,
      "",
      {
          {{"ini"},
           "-ini:FILE",
           "a script file: one command line per line, lines starting with # skipped",
           "Runs FILE first, as exec FILE does. Like exec, the script replaces the command lines "
           "still queued: the arguments after it never run, so corvantis -exit -ini:s.txt \"ls\" "
           "runs the script and not ls (status 0). Put the lines that should follow at the end "
           "of the script.",
           "corvantis -exit -ini:nightly.txt"},
          {{"od"},
           "-od",
           "",
           "Runs the script beside the program as the start script: the program's own file "
           "with .ini for its extension (build/corvantis.ini), however it was started (through "
           "PATH too, never a corvantis.ini of the current folder); wins over -ini and replaces "
           "the queued lines in the same way. Not the -od of ls.",
           "corvantis -od"},
          {{"exit"},
           "-exit",
           "",
           "Ends the program when the queued lines have run, instead of reading the prompt. The "
           "exit status is then 1 when any of them failed.",
           "corvantis -exit \"ls my-bucket/\""},
          {{"h"},
           "-h",
           "",
           "The same as -exit (on Windows it also left the console window alone).",
           "corvantis -h \"showopt\""},
          {{"nm"},
           "-nm",
           "",
           "Accepted and ignored on Linux (it kept the console window from being maximised).",
           "corvantis -nm"},
      }};
}

FlagSection EveryCommandFlags() {
  return {kEveryCommandSection,
          "Every command",
          {},
          "The command loop takes this flag out of any command line before the command reads "
          "its own, so every command has it.",
          false,
          "",
          {
              {{"tofile"},
               "-tofile[:FILE]",
               "a file name; FILE+ appends to FILE; no name: corvantis.out.txt in the settings "
               "folder",
               "Sends what the command prints on standard output into FILE (errors and colours "
               "stay on the console). The file starts with the command line as typed, secrets "
               "masked; with + the output is added after a line of dashes. When the file cannot "
               "be opened the command does not run and the system's reason is printed, as in "
               "Error redirecting output to file 'x/out.txt' : No such file or directory.",
               "ls my-bucket/ -s -tofile:listing.txt"},
              {{"tofile+"},
               "-tofile+",
               "",
               "Adds the output to corvantis.out.txt in the settings folder.",
               "getmeta my-bucket/report.pdf -tofile+"},
          }};
}

FlagSection SetoptFlags() {
  return {
      "setopt",
      "setopt",
      {"setopt"},
      "Each flag sets one option, applies it at once and stores it; showopt shows them. Every "
      "value is checked before any is applied, so a refused one changes nothing. A word that "
      "is no option is reported as undefined after the others are applied.",
      false,
      "",
      {
          {{"retry"},
           "-retry:N",
           "a whole number from 0 (default 3)",
           "How many more times a request is sent that failed on the network, timed out or got "
           "500 or 503. A negative number is refused (Invalid retry value.).",
           "setopt -retry:5"},
          {{"retrywait"},
           "-retrywait:SECONDS",
           "a whole number from 0 (default 5)",
           "Seconds to wait before each retry. A negative number is refused (Invalid "
           "retrywait value.).",
           "setopt -retrywait:10"},
          {{"verbosity"},
           "-verbosity:N",
           "1 to 3 (default 1); below 1 gives 1, above 3 gives 3",
           "How much the client tells: 2 also prints the requests it sends and each retry with "
           "its error, 3 also the signing and the HTTP library's own trace.",
           "setopt -verbosity:2"},
          {{"clientencpwd"},
           "-clientencpwd:PASSWORD",
           "ASCII text; empty clears the password",
           "The password of put -le (local encryption before upload). Stored protected, shown "
           "as ********; a character above ASCII is refused.",
           "setopt -clientencpwd:\"a long pass phrase\""},
          {{"clientencpwdhint"},
           "-clientencpwdhint:HINT",
           "ASCII text; empty clears it",
           std::string("A reminder stored in the clear with every file put -le encrypts "
                       "(metadata ") +
               kEncryptedPwdHintMetadata + "); put refuses a hint that holds the password.",
           "setopt -clientencpwdhint:\"the usual one, 2026\""},
          {{"timer"},
           "-timer:on|off",
           "on or off, any case",
           "Prints the time every command took ([Elapsed Time: 00:00:01.0234]).",
           "setopt -timer:on"},
          {{"qmaxthreads"},
           "-qmaxthreads:N",
           "1 to 100 (default 20); 0 or below gives 20, above 100 gives 100",
           "Threads of the commands that act on many objects (del, restore, setacl, setmeta, "
           "and ls reading headers or ACLs).",
           "setopt -qmaxthreads:50"},
          {{"endpoint"},
           "-endpoint:HOST[:PORT]",
           "a host name or address, with a port when not the protocol's own (default "
           "s3.amazonaws.com); empty is refused",
           "The S3 service to talk to. An IP address always uses path style and names no region.",
           "setopt -endpoint:127.0.0.1:7480"},
          {{"region"},
           "-region:REGION",
           "a region name; empty clears it",
           "The region requests are signed for (Signature V4); without it the region comes "
           "from the endpoint or the one used last.",
           "setopt -region:eu-central-1"},
          {{"proxyserver"},
           "-proxyserver:PROXY",
           "auto (default; empty gives auto), direct, or an address such as "
           "http://USER:PASSWORD@HOST:PORT",
           "The proxy: auto takes https_proxy, all_proxy, http_proxy and no_proxy from the "
           "environment, direct uses none. A login in the address is stored protected and never "
           "shown.",
           "setopt -proxyserver:direct"},
          {{"protocol"},
           "-protocol:https|http",
           "https (default) or http, with or without ://; anything else is refused",
           "The scheme of requests; http is shown as (unsecured).",
           "setopt -protocol:http"},
          {{"timeout"},
           "-timeout:SECONDS",
           "0 to 1000000 (default 60); below 0 gives 0, above gives 1000000",
           "How long a request may go without any transfer before it fails; 0: no limit.",
           "setopt -timeout:120"},
          {{"clientencprogram"},
           "-clientencprogram:PROGRAM",
           "aescrypt (default; empty gives it), 7zip, or PATH|PARMS for a program of your own",
           "The program put -le encrypts with. The presets keep the password out of every "
           "argument list: aescrypt gets it in a key file, 7zip (7z, Debian package "
           "p7zip-full, which scripts/setup.sh installs) on its input; aescrypt has no Debian "
           "package. A program of your own gets PARMS with <password>, <output> and <input> "
           "replaced (all three are required) and so sees the password on its command line.",
           "setopt -clientencprogram:7zip"},
          {{"disablecertvalidation"},
           "-disablecertvalidation:on|off",
           "on or off, any case (default off)",
           "With on, the server's certificate is not checked over https.",
           "setopt -disablecertvalidation:off"},
          {{"usev4sign"},
           "-useV4sign:on|off",
           "on or off, any case (default on)",
           "Signs requests with Signature Version 4; off uses Version 2 when no region is set.",
           "setopt -useV4sign:off"},
          {{"usepathstyle"},
           "-usepathstyle:on|off",
           "on or off, any case (default off)",
           "Puts the bucket in the path (http://HOST/BUCKET/KEY) instead of the host name.",
           "setopt -usepathstyle:on"},
          {{"reset"},
           "-reset",
           "",
           "Sets options back to their defaults: alone, all of them; with option flags (their "
           "values ignored), only those.",
           "setopt -reset -retry -timeout"},
      }};
}

FlagSection ShowoptFlags() {
  return {"showopt",
          "showopt",
          {"showopt"},
          "Without flags showopt shows every option.",
          false,
          "",
          {
              {{"retry", "retrywait", "verbosity", "clientencpwd", "clientencpwdhint", "timer",
                "qmaxthreads", "endpoint", "proxyserver", "clientencprogram", "protocol", "timeout",
                "disablecertvalidation", "usev4sign", "usepathstyle", "region"},
               "-OPTION",
               "the name of any setopt flag (-retry, -endpoint, ...); a value after it is ignored",
               "Shows only the options named; words that name no option are ignored.",
               "showopt -endpoint -region"},
              {{"registry"},
               "-registry",
               "",
               "Shows the three values that only the settings file sets: maxsizeMD5existcheck, "
               "maxsizeMD5recalc and retryontimeout.",
               "showopt -registry"},
          }};
}

FlagSection TestFlags() {
  return {"test",
          "test",
          {"test"},
          "test runs the program's self-tests and prints the totals; the status is 1 when a "
          "check fails.",
          false,
          "",
          {
              {{"nc"},
               "-nc",
               "",
               "Leaves the work-queue checks out. It counts only written exactly so, right after "
               "test.",
               "test -nc"},
              {{"bucket"},
               "-bucket:BUCKET",
               "the name of a bucket holding an object test.txt; an empty name is refused",
               "Also runs the work-queue checks against S3: they read the metadata and ACL of "
               "BUCKET/test.txt many times over, on 1 to 100 threads, and change nothing.",
               "test -bucket:my-test-bucket"},
          }};
}

FlagSection Md5Flags() {
  return {"md5",
          "md5",
          {"md5"},
          "md5 FILE prints the MD5 of a local file as an ETag and as Content-MD5; the word test "
          "after FILE also reads the first 5 MB in two other ways.",
          false,
          "",
          {
              {{"mul"},
               "-mul[:PARTSIZE]",
               "the part size in MB, 5 to 1000 (5 when not given or smaller)",
               "Also prints the ETag the file gets when put -mul sends it in parts of that size, "
               "to compare with an object's.",
               "md5 backup.tar -mul:16"},
          }};
}

FlagSection ExecFlags() {
  return {"exec",
          "exec",
          {"exec"},
          "exec FILE reads no flags of its own. It puts the lines of FILE (one command line "
          "each, lines starting with # skipped) in place of the command lines still queued, "
          "and each of them then runs as a command of its own. So exec FILE -tofile:OUT "
          "captures only the exec line (the command line and \"Loading and executing commands "
          "from file: FILE\"), never what the script's commands print: give -tofile:OUT+ on "
          "the script's own lines instead, or run corvantis -exit -ini:FILE with its output "
          "redirected.",
          false,
          "",
          {}};
}
