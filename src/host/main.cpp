#include "app/ModuleEntry.h"

// The host only prepares the process and hands over to the application module.
int main(int argc, char** argv) { return kelvarDeskMain(argc, argv); }
