// quillfen: the game executable.
#include "scenes/game_definition.h"

int main(int argc, char** argv) { return qf::RunApp(argc, argv, game::MakeGameDefinition()); }
