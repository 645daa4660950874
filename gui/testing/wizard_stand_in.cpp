// Stands in for a wizard program (the wireless wizard, TAVO) in tests: writes its arguments, one
// a line, to "arguments" beside itself and ends with the status written in "status" beside
// itself. When a file "hold" lies beside it, it first waits (at most a minute) for a file
// "release".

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
  arguments.flush();
  if (access((folder + "/hold").c_str(), F_OK) == 0) {
    for (int i = 0; i < 3000 && access((folder + "/release").c_str(), F_OK) != 0; ++i)
      usleep(20000);
  }
  int status = 0;
  std::ifstream(folder + "/status") >> status;
  return status;
}
