#pragma once
// TAVO's command line. The whole argument vector is searched, the executable's path included,
// and the first matching argument wins.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class TAVOAppArguments {
 public:
  explicit TAVOAppArguments(std::vector<std::string> arguments)
      : mArguments(std::move(arguments)) {}

  // Some argument equals the flag exactly.
  bool checkAppArgument(std::string_view flag) const;
  // The rest of the first argument that begins with the flag ("" when it is only the flag);
  // none when none does.
  std::optional<std::string> getAppArgumentParameter(std::string_view flag) const;

  // "-model" followed directly by the name. None means the "Model Parameter ERROR" alert and
  // the end of the program; an empty name is accepted.
  std::optional<std::string> targetModelName() const { return getAppArgumentParameter("-model"); }
  // "-title" as a whole argument: start at the welcome screen.
  bool welcomeWindow() const { return checkAppArgument("-title"); }
  // The window's origin from "-x"/"-y": the character after the flag is skipped and the rest
  // read as a number (as much of it as is one; 0 when nothing is). None when the flag is absent.
  std::optional<double> originX() const { return origin("-x"); }
  std::optional<double> originY() const { return origin("-y"); }

 private:
  std::optional<double> origin(std::string_view flag) const;
  std::vector<std::string> mArguments;
};

// The origin on one axis: the given one, else centred on the screen.
inline double TAVOWindowOrigin(std::optional<double> given, double screenSize, double windowSize) {
  return given ? *given : (screenSize - windowSize) * 0.5;
}

// The alert for a missing "-model": empty message, this informative text, one button.
inline constexpr std::string_view kTAVOModelErrorText = "Model Parameter ERROR";
inline constexpr std::string_view kTAVOModelErrorButton = "Abort";

}  // namespace vt
