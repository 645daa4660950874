#pragma once
// The host system as the programs see it: OS version, locale, user and machine folders, the
// package installer, disk images, opening URLs and installed applications.

#include <string>
#include <vector>

namespace vt::platform {

struct Locale {
  std::string language;  // ISO 639 code, lower case ("en", "ja", "zh")
  std::string country;   // ISO 3166 code as the locale gives it ("US", "TW"); may be empty
};

class System {
 public:
  virtual ~System() = default;

  // The running OS version text ("12", "12.5"); empty when it cannot be read.
  virtual std::string osVersion() = 0;
  virtual Locale locale() = 0;
  // The preferred languages of the user, most preferred first ("ja", "en").
  virtual std::vector<std::string> preferredLanguages() = 0;
  // The computer's name as users know it: the pretty host name, else the host name.
  virtual std::string computerName() = 0;

  // Folders. None of them is created here.
  virtual std::string homeFolder() = 0;           // the user's home
  virtual std::string machineCachesFolder() = 0;  // machine-wide caches ("/var/cache")
  virtual std::string userDataFolder() = 0;       // the user's application data
  virtual std::string userCacheFolder() = 0;
  virtual std::string userStateFolder() = 0;
  virtual std::string downloadsFolder() = 0;
  // Folders under which removable volumes appear (each volume a folder named after it), in
  // order of preference.
  virtual std::vector<std::string> volumeFolders() = 0;

  // Runs the system package installer on the package and returns when it has quit.
  virtual void runPackageInstaller(const std::string& packagePath) = 0;
  // Mounts the disk image under the folder and returns when the mount program has ended.
  virtual void mountDiskImage(const std::string& imagePath, const std::string& mountFolder) = 0;
  virtual void unmountDiskImage(const std::string& path) = 0;

  // Opens the URL in the user's default browser (or a file with its default program).
  virtual bool openURL(const std::string& url) = 0;
  // Whether an application with this identifier is installed.
  virtual bool isApplicationInstalled(const std::string& bundleIdentifier) = 0;
};

// The backend in force for the process (the Linux one unless another was installed).
System& system();
// Installs a backend (nullptr restores the Linux one); returns the one it replaces.
System* setSystem(System* backend);

}  // namespace vt::platform
