// Stands in for the wireless setup wizard in tests: writes its arguments, one a line, to
// "arguments" beside itself and ends with the status written in "status" beside itself.

#include <unistd.h>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  folder = folder.substr(0, folder.rfind('/'));
  std::ofstream arguments(folder + "/arguments");
  for (int i = 1; i < argc; ++i) arguments << argv[i] << "\n";
  int status = 0;
  std::ifstream(folder + "/status") >> status;
  return status;
}
