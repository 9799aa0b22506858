// A Windows build under Wine as a target (see Target.h): the 64-bit build
// under Wine's 64-bit loader, or the 32-bit build under its 32-bit loader,
// each in a Wine prefix of its own that tests/windows makes.
#pragma once

#include "Target.h"

namespace test {

class WineTarget final : public Target {
 public:
  // loader: Wine's loader for the build's word size; build: the Windows
  // build folder; prefix: the Wine prefix the runs share; clock: how a run
  // is put at a chosen moment.
  WineTarget(std::string loader, std::string build, std::string prefix, Clock clock);

  bool Windows() const override;
  std::string ProgramPath() const override;
  std::string FixtureFolder(const std::string &name) const override;
  std::string ProgramIn(const std::string &folder) const override;
  std::string LibraryName() const override;
  std::string MissingLibraryReason() const override;
  std::string NotALibraryReason(const std::string &fixture) const override;
  std::vector<std::string> Command(const Request &request) const override;
  std::vector<std::string> AddedEnvironment(const Request &request) const override;
  std::vector<std::string> ToolEnvironment() const override;
  std::vector<std::string> EffectiveEnvironment(const Request &request) const override;
  std::string NormalisedLog(const std::string &log) const override;
  std::vector<EntryType> LogTypes(const std::string &recorded, const std::string &log) const override;
  std::string LogLine(const std::string &entry, EntryType type) const override;
  std::optional<std::string> CannotRunReason() const override;
  Clock RunClock() const override;

 private:
  std::string loader_, build_, prefix_;
  Clock clock_;
};

}  // namespace test
