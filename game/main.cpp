// Plinkaroo: press on the beat.
#include "game/first_values.h"
#include "game/main_loop.h"

int main() {
    plk::setFirstValues();
    plk::mainLoop();
}
