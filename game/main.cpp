#include "game/session/program.h"

int main(int argc, char** argv) { return skarnoth::RunProgram(argc, argv); }
