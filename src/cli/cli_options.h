// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tavrin-cli: a command, its words, and the options shared by the
// commands (anywhere after the program name).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "logic/language.h"

namespace tavrin::cli {

struct CliOptions {
  std::string command;             // ports, find, scan, status, settings, apply, calibrate, calculate, remote, restore
  std::vector<std::string> words;  // what follows the command, options taken out
  std::vector<std::string> ports;  // --port NAME, repeatable: tried first
  bool noScan = false;             // --no-scan: only the ports named with --port
  std::optional<int> speed;        // --speed B: the connecting baud rate
  bool json = false;
  bool csv = false;
  bool watch = false;
  double interval = 1.0;           // --interval S, seconds between readings with --watch
  std::optional<std::string> value;  // --value N of calibrate
  std::optional<int> address;      // --address N: the sensor at N on a shared line
  std::vector<int> addresses;      // apply --address LIST: the sensors of a shared line
  int scanFrom = 1;                // scan --from A --to B: the addresses asked
  int scanTo = 254;
  std::optional<std::string> from;  // settings set, apply --from FILE: a profile
  bool withAddress = false;        // settings get --json --with-address: keep the address
  bool ascii = false;              // settings get --ascii: enumerated values by their ASCII names
  int window = 12;                 // --window MS: scan's silence after a reply's wire time
  int passes = 2;                  // --passes N: how often scan asks an address that stays silent
  std::optional<std::string> image;  // --image FILE of restore: program bytes to send instead
  std::optional<std::string> passwordFile;  // --password-file F of restore
  std::optional<double> timeout;   // --timeout S of restore: the longest wait for the bootloader
  bool quiet = false;              // --quiet: no console lines of the link on standard error
  std::optional<Language> lang;    // --lang en|ru: the language of the texts, over the locale's
  std::map<std::string, std::string> texts;  // taring report: --pdf, --vehicle, --tank, --technician
  bool help = false;
  bool version = false;
  std::string error;               // set when the command line cannot be understood
};

CliOptions parseCliOptions(const std::vector<std::string>& args);

// Whether `word` names a command, and whether that command takes an option ("--json").
bool isCommand(const std::string& word);
bool commandTakes(const std::string& command, const std::string& option);

}  // namespace tavrin::cli
