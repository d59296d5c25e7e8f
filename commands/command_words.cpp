/*
 * Wires every command word to its handler and every help word to its help block, in the two tables
 * the shell reads. RegisterCommands fills the command table and ends by calling RegisterHelp, so
 * one call fills both tables. InstallConditionsAndCommands first installs the condition engine for
 * listings and then does the same. Several words share one handler: h and help, cd and cd.., and
 * c1 to c9 with cshow.
 */
#include "commands/command_words.hpp"

#include "commands/cd.hpp"
#include "commands/checkupdates.hpp"
#include "commands/copy.hpp"
#include "commands/del.hpp"
#include "commands/exec.hpp"
#include "commands/getacl.hpp"
#include "commands/getbktinfo.hpp"
#include "commands/getmeta.hpp"
#include "commands/help.hpp"
#include "commands/htmlhelp.hpp"
#include "commands/libversions.hpp"
#include "commands/loadauth.hpp"
#include "commands/ls.hpp"
#include "commands/lsupl.hpp"
#include "commands/md5.hpp"
#include "commands/mimetype.hpp"
#include "commands/mkbkt.hpp"
#include "commands/mkfol.hpp"
#include "commands/onerrorskip.hpp"
#include "commands/pause.hpp"
#include "commands/pdfhelp.hpp"
#include "commands/put.hpp"
#include "commands/pwd.hpp"
#include "commands/quit.hpp"
#include "commands/reseterrorstatus.hpp"
#include "commands/restore.hpp"
#include "commands/rmauth.hpp"
#include "commands/rmbkt.hpp"
#include "commands/rmupl.hpp"
#include "commands/saveauth.hpp"
#include "commands/setacl.hpp"
#include "commands/setmeta.hpp"
#include "commands/setopt.hpp"
#include "commands/shortcuts.hpp"
#include "commands/showauth.hpp"
#include "commands/showerrorstatus.hpp"
#include "commands/showopt.hpp"
#include "commands/showwinproxy.hpp"
#include "commands/test.hpp"
#include "commands/timestamp.hpp"
#include "conditions/listing_condition_adapter.hpp"
#include "shell/command_table.hpp"

void InstallConditionsAndCommands() {
  InstallConditionEngine();
  RegisterCommands();
}

void RegisterCommands() {
  auto& table = CommandTable();
  // h is an alias of help in both tables.
  table["help"] = Command_help;
  table["h"] = Command_help;
  table["htmlhelp"] = Command_htmlhelp;
  table["pdfhelp"] = Command_pdfhelp;
  table["timestamp"] = Command_timestamp;
  table["md5"] = Command_md5;
  table["mimetype"] = Command_mimetype;
  table["pwd"] = Command_pwd;
  table["showwinproxy"] = Command_showwinproxy;
  table["libversions"] = Command_libversions;
  table["checkupdates"] = Command_checkupdates;
  // Ten words, c1 to c9 and cshow, all run the one handler Command_cN; in the help table they all
  // show the one block Help_cN.
  for (const char* word : {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "cshow"}) {
    table[word] = Command_cN;
  }
  table["ls"] = Command_ls;
  table["cd"] = Command_cd;
  // cd.. is a word of its own, not cd followed by .., so it needs its own entry; Command_cd turns
  // it into cd .. itself.
  table["cd.."] = Command_cd;
  table["mkbkt"] = Command_mkbkt;
  table["rmbkt"] = Command_rmbkt;
  table["getbktinfo"] = Command_getbktinfo;
  // The typed word put runs Command_s3put, while its help is still found under put.
  table["put"] = Command_s3put;
  table["mkfol"] = Command_mkfol;
  table["del"] = Command_del;
  table["copy"] = Command_copy;
  table["lsupl"] = Command_lsupl;
  table["rmupl"] = Command_rmupl;
  table["getmeta"] = Command_getmeta;
  table["setmeta"] = Command_setmeta;
  table["getacl"] = Command_getacl;
  table["setacl"] = Command_setacl;
  table["restore"] = Command_restore;
  table["exec"] = Command_exec;
  table["setopt"] = Command_setopt;
  table["showopt"] = Command_showopt;
  table["saveauth"] = Command_saveauth;
  table["loadauth"] = Command_loadauth;
  table["showauth"] = Command_showauth;
  table["rmauth"] = Command_rmauth;
  table["onerrorskip"] = Command_onerrorskip;
  table["reseterrorstatus"] = Command_reseterrorstatus;
  table["showerrorstatus"] = Command_showerrorstatus;
  table["pause"] = Command_pause;
  table["test"] = Command_test;
  // Because help is registered here, RegisterCommands alone fills both tables. Each word holds one
  // entry, so calling RegisterHelp again only assigns the same entries once more.
  RegisterHelp();
}

void RegisterHelp() {
  // Every command word except cd.. gets a block here. The help table also holds words that have no
  // command entry: the three mixed-case spellings and q, quit and exit.
  auto& table = HelpTable();
  table["ls"] = Help_ls;
  table["cd"] = Help_cd;
  table["mkbkt"] = Help_mkbkt;
  table["rmbkt"] = Help_rmbkt;
  table["getbktinfo"] = Help_getbktinfo;
  table["put"] = Help_put;
  table["mkfol"] = Help_mkfol;
  table["del"] = Help_del;
  table["copy"] = Help_copy;
  table["lsupl"] = Help_lsupl;
  table["rmupl"] = Help_rmupl;
  table["getmeta"] = Help_getmeta;
  table["setmeta"] = Help_setmeta;
  table["getacl"] = Help_getacl;
  table["setacl"] = Help_setacl;
  table["restore"] = Help_restore;
  table["exec"] = Help_exec;
  for (const char* word : {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "cshow"}) {
    table[word] = Help_cN;
  }
  table["setopt"] = Help_setopt;
  table["showopt"] = Help_showopt;
  table["saveauth"] = Help_saveauth;
  table["loadauth"] = Help_loadauth;
  table["showauth"] = Help_showauth;
  table["rmauth"] = Help_rmauth;
  // The shell's own words and the small commands: every word that h or the
  // banner names has a block of its own (cd.. stays a form of cd: h cd..
  // shows cd's block).
  table["help"] = Help_help;
  table["h"] = Help_help;
  table["htmlhelp"] = Help_htmlhelp;
  table["pdfhelp"] = Help_pdfhelp;
  table["onerrorskip"] = Help_onerrorskip;
  table["reseterrorstatus"] = Help_reseterrorstatus;
  table["showerrorstatus"] = Help_showerrorstatus;
  // h lists these three in mixed case, and help looks a word up as typed.
  table["OnErrorSkip"] = Help_onerrorskip;
  table["ResetErrorStatus"] = Help_reseterrorstatus;
  table["ShowErrorStatus"] = Help_showerrorstatus;
  table["pause"] = Help_pause;
  table["md5"] = Help_md5;
  table["mimetype"] = Help_mimetype;
  table["timestamp"] = Help_timestamp;
  table["pwd"] = Help_pwd;
  table["showwinproxy"] = Help_showwinproxy;
  table["libversions"] = Help_libversions;
  table["checkupdates"] = Help_checkupdates;
  table["test"] = Help_test;
  // The words that leave are the loop's own, not commands, yet h names them.
  for (const char* word : {"q", "quit", "exit"}) table[word] = Help_quit;
}
