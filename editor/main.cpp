#include "editor/editor.h"

int main(int argc, char** argv) { return skarn::editor::RunEditor(argc, argv); }
