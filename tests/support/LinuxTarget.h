// The Linux build as a target (see Target.h).
#pragma once

#include "Target.h"

namespace test {

// Overrides every member it declares, and is final, so it cannot be derived from further; callers
// reach it through Target.
class LinuxTarget final : public Target {
 public:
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
  // Gets both the recorded text and the log, unlike the Platform logTypes function in
  // LinuxTarget.cpp, which reads standard error alone.
  std::vector<EntryType> LogTypes(const std::string &recorded, const std::string &log) const override;
  std::string LogLine(const std::string &entry, EntryType type) const override;
  std::optional<std::string> CannotRunReason() const override;
  Clock RunClock() const override;
};

}  // namespace test
