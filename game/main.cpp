#include "game/session/program.h"

int main(int argc, char** argv) { return skarn::RunProgram(argc, argv); }
