#pragma once
// The small command runners of the assistant: the package installer and disk images. Each starts
// its program with an argument vector through the platform's system and returns when it ends.

#include <string>

namespace vt {

class CommandUtil {
 public:
  // Runs the system package installer on the package; returns when the installer has quit.
  static void launchPKG(const std::string& packagePath);
  static void mountDMG(const std::string& imagePath, const std::string& mountDir);
  static void unmountDMG(const std::string& path);
  // Creates the folder with its missing parents; true when it exists afterwards.
  static bool makeDir(const std::string& path);
};

}  // namespace vt
