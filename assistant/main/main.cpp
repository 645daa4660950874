// LumoraOSX, the setup assistant. It takes no arguments; everything comes from its bundle and
// the installation medium that holds it.

#include "assistant/main/lumora_osx_main.h"

int main(int argc, char** argv) { return vt::runLumoraOSX(argc, argv); }
